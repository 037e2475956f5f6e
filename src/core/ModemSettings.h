#pragma once

#include <string>

namespace dialdex {

// What dialling and the keypad read from the modem setup at the moment they send.
struct ModemSettings {
    bool initialiseOnlyAtStart = true; // "Initialise modem only at program start"
    int phoneColumn = -1;              // the Phone Column chosen, -1 for none
    std::string dialText;              // what follows "AT" before a number
    std::string commandModeText;       // appended after the digits to return to command mode
    std::string hangUpText;            // the hang-up command
    std::string prefix;                // put before a number whose first character is 0
};

} // namespace dialdex
