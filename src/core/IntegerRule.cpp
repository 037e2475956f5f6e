#include "core/IntegerRule.h"

#include <string>

namespace dialdex {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<int32_t> convertInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i < text.size() && text[i] == '$') {
        ++i;
        const size_t digits = text.size() - i;
        if (digits < 1 || digits > 8)
            return std::nullopt;
        uint32_t pattern = 0;
        for (; i < text.size(); ++i) {
            const int d = hexDigit(text[i]);
            if (d < 0)
                return std::nullopt;
            pattern = pattern << 4 | static_cast<uint32_t>(d);
        }
        // Unsigned negation keeps the 32-bit pattern arithmetic free of overflow ("-$80000000" stays itself).
        if (negative)
            pattern = 0u - pattern;
        return static_cast<int32_t>(pattern);
    }
    if (i == text.size())
        return std::nullopt;
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
        if (magnitude > limit)
            return std::nullopt;
    }
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
}

int32_t readIntegerText(std::string_view text, int32_t defaultValue) {
    std::optional<int32_t> value;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        value = convertInteger("$" + std::string(text.substr(2)));
    else
        value = convertInteger(text);
    return value.value_or(defaultValue);
}

int16_t low16(int32_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value)));
}

} // namespace dialdex
