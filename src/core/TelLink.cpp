#include "core/TelLink.h"

#include "core/AsciiCase.h"
#include "core/DialdexError.h"
#include "core/DiallingRules.h"
#include "core/ShortText.h"

#include <algorithm>
#include <vector>

namespace dialdex {

namespace {

// A message names the link; a long one is cut so that the message stays readable.
constexpr size_t MaxShownLength = 80;

constexpr std::string_view Schemes[] = {"tel:", "callto:"};

// RFC 3966's characters of a parameter's value besides letters and digits (param-unreserved and mark), and "%"
// for its escapes.
constexpr std::string_view ParameterValueCharacters = "[]/:&+$-_.!~*'()%";

[[noreturn]] void refuse(std::string_view link, const std::string& reason) {
    throw DialdexError("Cannot dial " + shownLink(link) + ": " + reason);
}

std::string quoted(std::string_view text) {
    return "\"" + shownLink(text) + "\"";
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    const char upper = upperAscii(c);
    return upper >= 'A' && upper <= 'F' ? upper - 'A' + 10 : -1;
}

std::string decoded(std::string_view link, std::string_view text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        const int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            refuse(link, "a % is not followed by two hexadecimal digits");
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return bytes;
}

std::string withoutSeparators(std::string_view text) {
    std::string kept;
    for (const char c : text)
        if (!isVisualSeparator(c))
            kept += c;
    return kept;
}

// What follows the scheme, which is matched without regard to case; either is written with slashes too.
std::string_view subscriber(std::string_view link) {
    for (const std::string_view scheme : Schemes) {
        if (link.size() < scheme.size() || !equalIgnoringAsciiCase(link.substr(0, scheme.size()), scheme))
            continue;
        std::string_view rest = link.substr(scheme.size());
        if (rest.substr(0, 2) == "//")
            rest.remove_prefix(2);
        return rest;
    }
    refuse(link, "it is not a tel: or callto: link");
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const size_t at = text.find(separator);
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return pieces;
        text.remove_prefix(at + 1);
    }
}

// The number's dial characters: "+" only in front, and at least one digit, "*" or "#" to dial.
std::string numberDigits(std::string_view link, std::string_view number) {
    const std::string digits = withoutSeparators(withoutTrunkAfterCountryCode(decoded(link, number)));
    bool dialsSomething = false;
    for (size_t i = 0; i < digits.size(); ++i) {
        const char c = digits[i];
        if (!isDialCharacter(c) || (c == '+' && i > 0))
            refuse(link, quoted(std::string_view(&c, 1)) + " is not a dial character");
        dialsSomething = dialsSomething || isDigit(c) || c == '*' || c == '#';
    }
    if (!dialsSomething)
        refuse(link, "it holds no number");
    return digits;
}

std::string extensionDigits(std::string_view link, const std::string& value) {
    const std::string digits = withoutSeparators(value);
    bool allDigits = !digits.empty();
    for (const char c : digits)
        allDigits = allDigits && isDigit(c);
    if (!allDigits)
        refuse(link, "the extension " + quoted(value) + " is not a number");
    return digits;
}

// A global number prefix ("+44-113") gives its digits; a domain name gives nothing to dial.
std::string contextDigits(std::string_view link, const std::string& value) {
    if (!value.empty() && value.front() == '+') {
        const std::string digits = withoutSeparators(value);
        bool valid = digits.size() > 1;
        for (size_t i = 1; i < digits.size(); ++i)
            valid = valid && isDigit(digits[i]);
        if (!valid)
            refuse(link, "the phone context " + quoted(value) + " is not a number");
        return digits;
    }
    bool domain = !value.empty();
    for (const char c : value)
        domain = domain && (isDigit(c) || isAsciiLetter(c) || c == '-' || c == '.');
    if (!domain)
        refuse(link, "the phone context " + quoted(value) + " is neither a number nor a domain name");
    return {};
}

// A parameter as RFC 3966 writes one: a name of letters, digits and "-", and a value, when there is one, of its
// value characters and escapes.
bool wellFormedParameter(std::string_view parameter) {
    const size_t equals = parameter.find('=');
    const std::string_view name = parameter.substr(0, equals);
    if (name.empty() ||
        !std::all_of(name.begin(), name.end(), [](char c) { return isDigit(c) || isAsciiLetter(c) || c == '-'; }))
        return false;
    if (equals == std::string_view::npos)
        return true;
    const std::string_view value = parameter.substr(equals + 1);
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '%' && !(i + 2 < value.size() && hexValue(value[i + 1]) >= 0 && hexValue(value[i + 2]) >= 0))
            return false;
        if (!isDigit(c) && !isAsciiLetter(c) && ParameterValueCharacters.find(c) == std::string_view::npos)
            return false;
    }
    return !value.empty();
}

} // namespace

std::string shownLink(std::string_view link) {
    static const char hex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : link.substr(0, MaxShownLength)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            shown += '%';
            shown += hex[byte >> 4];
            shown += hex[byte & 0x0F];
        }
    }
    if (link.size() > MaxShownLength)
        shown += "...";
    return shown;
}

std::string telLinkNumber(std::string_view link) {
    if (link.size() > MaxTextLength)
        refuse(link, "it is longer than " + std::to_string(MaxTextLength) + " characters");
    const std::vector<std::string_view> pieces = split(subscriber(link), ';');
    std::string number = numberDigits(link, pieces.front());
    const bool global = number.front() == '+';

    std::string extension;
    bool haveExtension = false;
    bool haveContext = false;
    for (size_t i = 1; i < pieces.size(); ++i) {
        const size_t equals = pieces[i].find('=');
        const std::string name = decoded(link, pieces[i].substr(0, equals));
        if (name.empty())
            refuse(link, "it has an empty parameter");
        const bool isExtension = equalIgnoringAsciiCase(name, "ext");
        const bool isContext = equalIgnoringAsciiCase(name, "phone-context");
        if (!isExtension && !isContext) {
            // Well formed, it is left out; anything else in a link is not trusted.
            if (!wellFormedParameter(pieces[i]))
                refuse(link, "the parameter " + quoted(name) + " is malformed");
            continue;
        }
        if ((isExtension && haveExtension) || (isContext && haveContext))
            refuse(link, "the parameter " + quoted(name) + " is given twice");
        if (equals == std::string_view::npos)
            refuse(link, "the parameter " + quoted(name) + " has no value");
        const std::string value = decoded(link, pieces[i].substr(equals + 1));
        if (isExtension) {
            extension = extensionDigits(link, value);
            haveExtension = true;
        } else {
            if (global)
                refuse(link, "a global number takes no phone context");
            number = contextDigits(link, value) + number;
            haveContext = true;
        }
    }
    if (haveExtension)
        number += std::string(ExtensionPause) + extension;
    if (number.size() > MaxLinkNumberLength)
        refuse(link, "the number is longer than " + std::to_string(MaxLinkNumberLength) + " dial characters");
    return number;
}

} // namespace dialdex
