#pragma once

#include "core/FontValue.h"
#include "core/IniFile.h"

namespace dialdex {

// The settings file: the profile file plus a font stored as one text value.
class TIniFilePlus : public IniFile {
public:
    using IniFile::IniFile;

    // The font with the stored value applied when the whole value parses, else the font unchanged.
    FontValue ReadFont(std::string_view section, std::string_view key, const FontValue& font, int pixelsPerInch) const;
    void WriteFont(std::string_view section, std::string_view key, const FontValue& font, int pixelsPerInch);
};

} // namespace dialdex
