#pragma once

#include "core/ColourTable.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dialdex {

enum class FontPitch { Default, Variable, Fixed };

// Bit flags of FontValue::style.
struct FontStyle {
    static constexpr uint8_t Bold = 1;
    static constexpr uint8_t Italic = 2;
    static constexpr uint8_t Underline = 4;
    static constexpr uint8_t StrikeOut = 8;
};

// A font as the settings file stores it; the height is in pixels, the file holds points.
struct FontValue {
    static constexpr size_t MaxNameLength = 31;

    std::string name;
    int32_t colour = clBlack;
    int height = 0;
    FontPitch pitch = FontPitch::Default;
    uint8_t style = 0;

    bool operator==(const FontValue& o) const {
        return name == o.name && colour == o.colour && height == o.height && pitch == o.pitch && style == o.style;
    }
    bool operator!=(const FontValue& o) const { return !(*this == o); }
};

// The font the grid has before any setting is applied.
inline const FontValue DesignedGridFont{"MS Sans Serif", clBlack, 11, FontPitch::Default, 0};

// Windows MulDiv: a * b / c in 64 bits, rounded to nearest with halves away from zero; -1 when c is 0 or the
// result does not fit.
int32_t mulDiv(int32_t a, int32_t b, int32_t c);

// "name,colour,points,pitch,styles", e.g. "MS Sans Serif,clBlack,8,d," for DesignedGridFont at 96 pixels per inch.
std::string encodeFont(const FontValue& font, int pixelsPerInch);

// Applies a value made by encodeFont to the font, entirely or not at all; returns whether it applied.
bool decodeFont(std::string_view value, FontValue& font, int pixelsPerInch);

} // namespace dialdex
