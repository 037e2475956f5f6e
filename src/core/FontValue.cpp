#include "core/FontValue.h"

#include "core/IntegerRule.h"
#include "core/ShortText.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace dialdex {

namespace {

// Names may be UTF-8 (from the font dialog): do not leave half a character at the cut.
std::string cutName(std::string_view name) {
    if (name.size() <= FontValue::MaxNameLength)
        return std::string(name);
    size_t end = FontValue::MaxNameLength;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return std::string(name.substr(0, end));
}

std::optional<int32_t> decodeColour(std::string_view text) {
    if (std::optional<int32_t> named = colourByName(text))
        return named;
    std::optional<int32_t> number = convertInteger(text);
    if (number && *number >= clBtnHighlight && *number <= 0x02FFFFFF)
        return number;
    return std::nullopt;
}

} // namespace

int32_t mulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0)
        return -1;
    const int64_t product = static_cast<int64_t>(a) * b;
    const int64_t divisor = c;
    int64_t quotient = product / divisor;
    const int64_t remainder = product % divisor;
    if (remainder != 0 && 2 * std::llabs(remainder) >= std::llabs(divisor))
        quotient += (product < 0) == (divisor < 0) ? 1 : -1;
    if (quotient < std::numeric_limits<int32_t>::min() || quotient > std::numeric_limits<int32_t>::max())
        return -1;
    return static_cast<int32_t>(quotient);
}

std::string encodeFont(const FontValue& font, int pixelsPerInch) {
    std::string value = cutName(font.name);
    value += ',';
    if (std::optional<std::string_view> name = colourName(font.colour)) {
        value += *name;
    } else {
        char hex[10];
        std::snprintf(hex, sizeof hex, "$%08X", static_cast<unsigned>(static_cast<uint32_t>(font.colour)));
        value += hex;
    }
    value += ',';
    value += std::to_string(mulDiv(font.height, 72, pixelsPerInch));
    value += ',';
    value += font.pitch == FontPitch::Variable ? 'v' : font.pitch == FontPitch::Fixed ? 'f' : 'd';
    value += ',';
    if (font.style & FontStyle::Bold)
        value += 'b';
    if (font.style & FontStyle::Italic)
        value += 'i';
    if (font.style & FontStyle::Underline)
        value += 'u';
    if (font.style & FontStyle::StrikeOut)
        value += 's';
    if (value.size() > MaxTextLength)
        value.resize(MaxTextLength);
    return value;
}

bool decodeFont(std::string_view value, FontValue& font, int pixelsPerInch) {
    size_t comma = value.find(',');
    if (comma == std::string_view::npos)
        return false;
    FontValue parsed;
    parsed.name = cutName(value.substr(0, comma));
    value.remove_prefix(comma + 1);

    comma = value.find(',');
    if (comma == std::string_view::npos)
        return false;
    const std::optional<int32_t> colour = decodeColour(value.substr(0, comma));
    if (!colour)
        return false;
    parsed.colour = *colour;
    value.remove_prefix(comma + 1);

    comma = value.find(',');
    if (comma == std::string_view::npos)
        return false;
    const std::optional<int32_t> points = convertInteger(value.substr(0, comma));
    if (!points)
        return false;
    parsed.height = mulDiv(low16(*points), pixelsPerInch, 72);
    value.remove_prefix(comma + 1);

    comma = value.find(',');
    if (comma == std::string_view::npos)
        return false;
    const std::string_view pitch = value.substr(0, comma);
    parsed.pitch = pitch == "v" ? FontPitch::Variable : pitch == "f" ? FontPitch::Fixed : FontPitch::Default;
    value.remove_prefix(comma + 1);

    for (char c : value) {
        if (c == 'b')
            parsed.style |= FontStyle::Bold;
        else if (c == 'i')
            parsed.style |= FontStyle::Italic;
        else if (c == 'u')
            parsed.style |= FontStyle::Underline;
        else if (c == 's')
            parsed.style |= FontStyle::StrikeOut;
    }
    font = parsed;
    return true;
}

} // namespace dialdex
