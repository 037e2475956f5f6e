#pragma once

#include <array>

namespace dialdex {

// The modem setup offers Com1 to Com4; section "Ports" of the settings file names the Linux device behind each.
constexpr std::array<const char*, 4> PortKeys{"COM1", "COM2", "COM3", "COM4"};
constexpr std::array<const char*, 4> DefaultPortDevices{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};

} // namespace dialdex
