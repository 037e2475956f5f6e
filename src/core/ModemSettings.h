#pragma once

#include "core/DiallingRules.h"

#include <cstdint>
#include <string>

namespace dialdex {

// What dialling and the keypad read from the modem setup at the moment they send. The settings table says which
// key and control each field belongs to and what it holds by default (defaultModemSettings).
struct ModemSettings {
    bool enabled = false;               // "Enable Modem"
    bool initialiseOnlyAtStart = false; // "Initialise modem only at program start"
    int32_t phoneColumn = -1;           // the Phone Column chosen, -1 for none
    int32_t comPort = -1;               // 0 for Com1 ... 3 for Com4, -1 for none
    int32_t baudRate = -1;              // an index into ModemBaudRates, -1 for none
    std::string initText;               // what follows "AT" in the last start-up line
    std::string dialText;               // what follows "AT" before a number
    std::string commandModeText;        // appended after the digits to return to command mode
    std::string hangUpText;             // the hang-up command
    std::string prefix;                 // put before a number whose first character is 0
    // The dialling rules: what a global number becomes on this line.
    std::string countryCode;
    std::string areaCode;
    std::string internationalPrefix;
    std::string trunkPrefix;
    std::string ownArea; // "local", "area" or "national"

    DiallingRules diallingRules() const {
        return {countryCode, areaCode, internationalPrefix, trunkPrefix,
                parseOwnArea(ownArea).value_or(OwnAreaDialling::Local)};
    }
};

} // namespace dialdex
