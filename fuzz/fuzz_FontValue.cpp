// Any value: a font is applied entirely or not at all, and an applied one survives being written and read again.
#include "core/FontValue.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view value(reinterpret_cast<const char*>(data), size);
    const FontValue start{"Start", clTeal, 37, FontPitch::Fixed, FontStyle::Italic};
    for (int ppi : {96, 120, 144}) {
        FontValue font = start;
        if (!DecodeFont(value, font, ppi)) {
            if (font != start)
                std::abort();
            continue;
        }
        const std::string encoded = EncodeFont(font, ppi);
        FontValue again = start;
        if (!DecodeFont(encoded, again, ppi) || again != font)
            std::abort();
        if (EncodeFont(again, ppi) != encoded)
            std::abort();
    }
    return 0;
}
