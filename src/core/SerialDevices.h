#pragma once

#include <string>
#include <vector>

namespace dialdex {

// The serial devices present, in the order the port dialog offers them: the links in /dev/serial/by-id (named
// after the modem's maker and serial number, so a plugged-in modem is recognised) by name, then the USB modems
// (ttyACM*, ttyUSB*) and the built-in ports (ttyS*) that have a UART behind them, each in number order. The
// roots stand in for /dev and /sys in tests.
std::vector<std::string> serialDeviceChoices(const std::string& devRoot = "/dev", const std::string& sysRoot = "/sys");

} // namespace dialdex
