#include "core/SerialDevices.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace dialdex {

namespace {

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    return names;
}

// The number after a name's prefix, for "ttyS2" before "ttyS10"; -1 when the rest is not a number.
long numberAfter(const std::string& name, const std::string& prefix) {
    const std::string rest = name.substr(prefix.size());
    if (rest.empty() || rest.size() > 6 || rest.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stol(rest);
}

std::vector<std::string> numbered(const std::vector<std::string>& names, const std::string& prefix) {
    std::vector<std::pair<long, std::string>> found;
    for (const std::string& name : names) {
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const long number = numberAfter(name, prefix);
        if (number >= 0)
            found.emplace_back(number, name);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> sorted;
    for (const auto& f : found)
        sorted.push_back(f.second);
    return sorted;
}

// The kernel makes ttyS0 to ttyS3 (and more) whether or not a UART answers there; only those with a device
// behind them and a known port type (not 0, "unknown") can reach a modem.
bool hasUart(const std::string& sysRoot, const std::string& name) {
    const std::string tty = sysRoot + "/class/tty/" + name;
    std::error_code error;
    if (!fs::exists(tty + "/device", error))
        return false;
    std::ifstream type(tty + "/type");
    std::string value;
    return !(type && std::getline(type, value) && value == "0");
}

} // namespace

std::vector<std::string> serialDeviceChoices(const std::string& devRoot, const std::string& sysRoot) {
    std::vector<std::string> devices;
    std::vector<std::string> byId = namesIn(devRoot + "/serial/by-id");
    std::sort(byId.begin(), byId.end());
    for (const std::string& name : byId)
        devices.push_back(devRoot + "/serial/by-id/" + name);
    const std::vector<std::string> all = namesIn(devRoot);
    for (const char* prefix : {"ttyACM", "ttyUSB"})
        for (const std::string& name : numbered(all, prefix))
            devices.push_back(devRoot + "/" + name);
    for (const std::string& name : numbered(all, "ttyS"))
        if (hasUart(sysRoot, name))
            devices.push_back(devRoot + "/" + name);
    return devices;
}

} // namespace dialdex
