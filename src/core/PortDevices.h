#pragma once

#include <array>

namespace dialdex {

// The modem setup offers Com1 to Com4; section "Ports" of the settings file names the Linux device behind each,
// and its flow control and data format.
constexpr std::array<const char*, 4> PortKeys{"COM1", "COM2", "COM3", "COM4"};
constexpr std::array<const char*, 4> PortFlowKeys{"COM1Flow", "COM2Flow", "COM3Flow", "COM4Flow"};
constexpr std::array<const char*, 4> PortFormatKeys{"COM1Format", "COM2Format", "COM3Format", "COM4Format"};
constexpr std::array<const char*, 4> DefaultPortDevices{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};

} // namespace dialdex
