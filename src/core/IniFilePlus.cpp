#include "core/IniFilePlus.h"

FontValue TIniFilePlus::ReadFont(std::string_view section, std::string_view key, const FontValue& font,
                                 int pixelsPerInch) const {
    FontValue result = font;
    DecodeFont(ReadString(section, key, ""), result, pixelsPerInch);
    return result;
}

void TIniFilePlus::WriteFont(std::string_view section, std::string_view key, const FontValue& font, int pixelsPerInch) {
    WriteString(section, key, EncodeFont(font, pixelsPerInch));
}
