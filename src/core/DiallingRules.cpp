#include "core/DiallingRules.h"

#include "core/AsciiCase.h"
#include "core/DialCharacters.h"

#include <algorithm>

namespace dialdex {

namespace {

// The country codes of one and two digits (ITU-T E.164 assignments); every other code has three.
constexpr std::string_view ShortCountryCodes[] = {
    "1",  "7",  "20", "27", "30", "31", "32", "33", "34", "36", "39", "40", "41", "43", "44", "45",
    "46", "47", "48", "49", "51", "52", "53", "54", "55", "56", "57", "58", "60", "61", "62", "63",
    "64", "65", "66", "81", "82", "84", "86", "90", "91", "92", "93", "94", "95", "98",
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where the number's leading "+" is, or npos when it does not start with one.
size_t plusAt(std::string_view number) {
    size_t i = 0;
    while (i < number.size() && isVisualSeparator(number[i]))
        ++i;
    return i < number.size() && number[i] == '+' ? i : std::string_view::npos;
}

// Just after the given count of digits from from, separators between them skipped; npos when there are fewer.
size_t afterDigits(std::string_view text, size_t from, size_t count) {
    size_t i = from;
    while (count > 0 && i < text.size()) {
        if (isDigit(text[i]))
            --count;
        else if (!isVisualSeparator(text[i]))
            return std::string_view::npos;
        ++i;
    }
    return count == 0 ? i : std::string_view::npos;
}

std::string_view trimmedFront(std::string_view text) {
    while (!text.empty() && isVisualSeparator(text.front()) && text.front() != '(')
        text.remove_prefix(1);
    return text;
}

} // namespace

std::string ownAreaText(OwnAreaDialling ownArea) {
    switch (ownArea) {
    case OwnAreaDialling::Local:
        return "local";
    case OwnAreaDialling::AreaCode:
        return "area";
    case OwnAreaDialling::National:
        break;
    }
    return "national";
}

std::optional<OwnAreaDialling> parseOwnArea(std::string_view text) {
    for (const OwnAreaDialling value : {OwnAreaDialling::Local, OwnAreaDialling::AreaCode, OwnAreaDialling::National})
        if (equalIgnoringAsciiCase(text, ownAreaText(value)))
            return value;
    return std::nullopt;
}

size_t countryCodeLength(std::string_view digits) {
    if (digits.empty())
        return 0;
    for (const std::string_view code : ShortCountryCodes)
        if (digits.substr(0, code.size()) == code)
            return code.size();
    return std::min<size_t>(3, digits.size());
}

std::string withoutTrunkAfterCountryCode(std::string_view number) {
    const size_t plus = plusAt(number);
    if (plus == std::string_view::npos)
        return std::string(number);
    const std::string digits = digitsOf(number.substr(plus + 1));
    const size_t afterCode = afterDigits(number, plus + 1, countryCodeLength(digits));
    if (afterCode == std::string_view::npos)
        return std::string(number);
    size_t i = afterCode;
    while (i < number.size() && isVisualSeparator(number[i]) && number[i] != '(')
        ++i;
    if (number.substr(i, 3) != "(0)")
        return std::string(number);
    return std::string(number.substr(0, afterCode)) + std::string(number.substr(i + 3));
}

std::string applyDiallingRules(std::string_view given, const DiallingRules& rules) {
    if (!rules.isSet() || plusAt(given) == std::string_view::npos)
        return std::string(given);
    const std::string number = withoutTrunkAfterCountryCode(given);
    const size_t plus = plusAt(number);
    const std::string digits = digitsOf(std::string_view(number).substr(plus + 1));
    const size_t codeLength = countryCodeLength(digits);
    const size_t afterCode = afterDigits(number, plus + 1, codeLength);
    if (codeLength == 0 || afterCode == std::string_view::npos)
        return number;
    const std::string code = digits.substr(0, codeLength);
    const std::string_view rest(std::string_view(number).substr(afterCode));
    if (code != rules.countryCode)
        return rules.internationalPrefix + code + std::string(rest);

    const std::string_view national = trimmedFront(rest);
    const std::string nationalDigits = digitsOf(national);
    const bool ownArea = !rules.areaCode.empty() &&
                         nationalDigits.compare(0, rules.areaCode.size(), rules.areaCode) == 0 &&
                         nationalDigits.size() > rules.areaCode.size();
    if (ownArea && rules.ownArea == OwnAreaDialling::Local)
        return std::string(trimmedFront(national.substr(afterDigits(national, 0, rules.areaCode.size()))));
    if (ownArea && rules.ownArea == OwnAreaDialling::AreaCode)
        return std::string(national);
    return rules.trunkPrefix + std::string(national);
}

std::string globalDigits(std::string_view number, const DiallingRules& rules) {
    const std::string digits = digitsOf(withoutTrunkAfterCountryCode(number));
    if (!rules.isSet() || plusAt(number) != std::string_view::npos)
        return digits;
    const auto startsWith = [&digits](const std::string& prefix) {
        return !prefix.empty() && digits.compare(0, prefix.size(), prefix) == 0;
    };
    if (startsWith(rules.internationalPrefix))
        return digits.substr(rules.internationalPrefix.size());
    if (startsWith(rules.trunkPrefix))
        return rules.countryCode + digits.substr(rules.trunkPrefix.size());
    // Without a trunk prefix a national number and a local one look alike: only the local one is short.
    if (rules.trunkPrefix.empty() && !startsWith(rules.areaCode))
        return rules.countryCode + rules.areaCode + digits;
    if (rules.trunkPrefix.empty())
        return rules.countryCode + digits;
    return rules.countryCode + rules.areaCode + digits;
}

} // namespace dialdex
