#include "core/PortFailure.h"

namespace dialdex {

namespace {

std::string cause(const PortFailure& f) {
    using Cause = PortFailure::Cause;
    switch (f.cause) {
    case Cause::None:
        return {};
    case Cause::Disabled:
        return "the modem is disabled. Enable it in Modem Setup";
    case Cause::NoDeviceSet:
        return "no device is set for this port (choose one with Port... in Modem Setup)";
    case Cause::NoDevice:
        return "the device does not exist";
    case Cause::PermissionDenied:
        if (f.group.empty() || f.group == "root")
            return "permission denied";
        return "permission denied: add your user to the " + f.group + " group, then log in again";
    case Cause::Held: {
        std::string text = "held by another program";
        if (!f.program.empty() && f.pid > 0)
            text += ", " + f.program + " (process " + std::to_string(f.pid) + ")";
        else if (f.pid > 0)
            text += " (process " + std::to_string(f.pid) + ")";
        return text;
    }
    case Cause::NotSerial:
        return "not a serial device";
    case Cause::NotALockFile:
        return "the lock folder holds something that is not a lock file: " + f.lockPath;
    case Cause::NotAccepting:
        return "the modem does not accept data (check the cable and the flow control setting)";
    case Cause::Gone:
        return "the device has gone away (was the modem unplugged?)";
    case Cause::OpenFailed:
        return "it cannot be opened (" + f.systemError + ")";
    }
    return {};
}

} // namespace

std::string portFailureText(const PortFailure& failure) {
    const std::string why = cause(failure);
    if (why.empty())
        return {};
    return failure.device.empty() ? why : failure.device + ": " + why;
}

std::string portWarningText(const PortFailure& failure) {
    const std::string second = portFailureText(failure);
    std::string text(PortWarningTitle);
    if (!second.empty())
        text += "\n" + second;
    return text;
}

} // namespace dialdex
