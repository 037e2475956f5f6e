#include "core/IniFilePlus.h"

namespace dialdex {

FontValue TIniFilePlus::ReadFont(std::string_view section, std::string_view key, const FontValue& font,
                                 int pixelsPerInch) const {
    FontValue result = font;
    decodeFont(ReadString(section, key, ""), result, pixelsPerInch);
    return result;
}

void TIniFilePlus::WriteFont(std::string_view section, std::string_view key, const FontValue& font, int pixelsPerInch) {
    WriteString(section, key, encodeFont(font, pixelsPerInch));
}

} // namespace dialdex
