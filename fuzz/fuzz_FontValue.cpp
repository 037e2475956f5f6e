// Any value: a font is applied entirely or not at all, and an applied one survives being written and read again.
#include "core/FontValue.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace dialdex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view value(reinterpret_cast<const char*>(data), size);
    const FontValue start{"Start", clTeal, 37, FontPitch::Fixed, FontStyle::Italic};
    for (int ppi : {96, 120, 144}) {
        FontValue font = start;
        if (!dialdex::decodeFont(value, font, ppi)) {
            if (font != start)
                std::abort();
            continue;
        }
        const std::string encoded = dialdex::encodeFont(font, ppi);
        FontValue again = start;
        if (!dialdex::decodeFont(encoded, again, ppi) || again != font)
            std::abort();
        if (dialdex::encodeFont(again, ppi) != encoded)
            std::abort();
    }
    return 0;
}
