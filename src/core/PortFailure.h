#pragma once

#include <string>
#include <string_view>

namespace dialdex {

// Why the modem's port could not be used, with what the user needs to put it right.
struct PortFailure {
    enum class Cause {
        None,
        Disabled,         // "Enable Modem" is not ticked
        NoDeviceSet,      // the port names no device
        NoDevice,         // nothing of that name
        PermissionDenied, // group: the group that owns the device
        Held,             // another program has it: pid and program when they are known
        NotSerial,        // a file, a folder or a device that is not a terminal
        NotALockFile,     // lockPath: something in the lock folder with the device's lock name that is no lock file
        NotAccepting,     // the modem took no byte for the stall time (CTS never raised, or flow control wrong)
        Gone,             // the device went away while the port was open (a USB modem unplugged)
        OpenFailed,       // any other refusal of the system: systemError says it
    };
    Cause cause = Cause::None;
    std::string device;
    std::string group;
    long pid = 0;
    std::string program;
    std::string lockPath;
    std::string systemError;
};

// The port warning's first line, the same for every cause.
constexpr std::string_view PortWarningTitle = "Com port could not be initialised";

// The device and the cause, as the port warning's second line says them.
std::string portFailureText(const PortFailure& failure);
// The whole port warning: the first line, and the second when the cause is known.
std::string portWarningText(const PortFailure& failure);

} // namespace dialdex
