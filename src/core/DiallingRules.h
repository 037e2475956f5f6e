#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dialdex {

// How a number in the user's own area is dialled: the local number alone, the area code and the local number
// (the 10-digit local dialling of North America), or the national form with the trunk prefix.
enum class OwnAreaDialling { Local, AreaCode, National };

// What a global number ("+44 113 555 0160") becomes on the user's line. Set when the country code is.
struct DiallingRules {
    std::string countryCode;         // "44"
    std::string areaCode;            // "113", without the trunk prefix
    std::string internationalPrefix; // "00", "011"
    std::string trunkPrefix;         // "0", "1", or empty for none
    OwnAreaDialling ownArea = OwnAreaDialling::Local;

    bool isSet() const { return !countryCode.empty(); }
};

// The settings file's words for OwnAreaDialling: "local", "area", "national".
std::string ownAreaText(OwnAreaDialling ownArea);
std::optional<OwnAreaDialling> parseOwnArea(std::string_view text);

// The length of the country code a global number's digits start with, by the ITU's assignment (1 to 3 digits); 0
// when there are no digits.
size_t countryCodeLength(std::string_view digits);

// A global number with the "(0)" right after its country code left out: the trunk prefix written for callers
// inside the country ("+44 (0)113" is "+44 113"). Any other number is returned as it is.
std::string withoutTrunkAfterCountryCode(std::string_view number);

// The number as the line needs it. A number that does not start with "+" (after separators), and every number
// while no rules are set, is returned as it is. Otherwise, with "(0)" after the country code left out: a number of
// the own country and area is dialled as ownArea says; of the own country, with the trunk prefix and the national
// number; of another country, with the international prefix, the country code and the number. Separators are
// kept where they stand.
std::string applyDiallingRules(std::string_view number, const DiallingRules& rules);

// The number's digits in its global form, so that two ways of writing one number compare equal: "+44 113 555
// 0160", "0113 555 0160" and "555 0160" under the rules of Leeds. Without rules, the digits as written.
std::string globalDigits(std::string_view number, const DiallingRules& rules);

} // namespace dialdex
