#include "core/ColourTable.h"
#include "core/FontValue.h"
#include "core/IniFilePlus.h"
#include "support/core/CaseName.h"
#include "support/core/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

using namespace dialdex;
using testsupport::CaseName;

namespace {

FontValue font(const char* name, int32_t colour, int height, FontPitch pitch = FontPitch::Default, uint8_t style = 0) {
    return FontValue{name, colour, height, pitch, style};
}

// A font unlike anything the failing values could produce, to see that it stays untouched.
const FontValue Untouched{"Untouched", clTeal, 37, FontPitch::Fixed, FontStyle::Italic | FontStyle::StrikeOut};

std::string describe(const FontValue& f) {
    return f.name + " colour=" + std::to_string(f.colour) + " height=" + std::to_string(f.height) +
           " pitch=" + std::to_string(int(f.pitch)) + " style=" + std::to_string(f.style);
}

struct MulDivCase {
    const char* name;
    int32_t a;
    int32_t b;
    int32_t c;
    int32_t expected;
};

const MulDivCase MulDivCases[] = {
    {"down", 11, 72, 96, 8},
    {"up", 8, 96, 72, 11},
    {"half away from zero", 14, 72, 96, 11},
    {"negative half away from zero", -14, 72, 96, -11},
    {"negative divisor", 5, 1, -2, -3},
    {"zero divisor", 5, 1, 0, -1},
    {"64-bit product", 2000000000, 3, 4, 1500000000},
    {"result too big", 2000000000, 3, 1, -1},
};

class MulDiv : public testing::TestWithParam<MulDivCase> {};

TEST_P(MulDiv, RoundsHalfAwayFromZero) {
    const MulDivCase& c = GetParam();
    EXPECT_EQ(dialdex::mulDiv(c.a, c.b, c.c), c.expected);
}

INSTANTIATE_TEST_SUITE_P(, MulDiv, testing::ValuesIn(MulDivCases), CaseName());

struct EncodeCase {
    const char* name;
    FontValue font;
    int ppi;
    std::string value;
};

const EncodeCase EncodeCases[] = {
    {"designed grid font", DesignedGridFont, 96, "MS Sans Serif,clBlack,8,d,"},
    {"bold underlined navy 10 points",
     font("MS Sans Serif", clNavy, 13, FontPitch::Default, FontStyle::Bold | FontStyle::Underline), 96,
     "MS Sans Serif,clNavy,10,d,bu"},
    {"colour outside the table", font("Arial", 0x00FF8000, 16), 96, "Arial,$00FF8000,12,d,"},
    {"negative colour outside the table", font("Arial", -22, 16), 96, "Arial,$FFFFFFEA,12,d,"},
    {"system colour by name", font("Arial", clBtnFace, 16), 96, "Arial,clBtnFace,12,d,"},
    {"all styles in fixed order, fixed pitch",
     font("Courier", clBlack, 16, FontPitch::Fixed,
          FontStyle::StrikeOut | FontStyle::Underline | FontStyle::Italic | FontStyle::Bold),
     96, "Courier,clBlack,12,f,bius"},
    {"variable pitch", font("Arial", clBlack, 16, FontPitch::Variable), 96, "Arial,clBlack,12,v,"},
    {"half a point rounds up", font("Arial", clBlack, 14), 96, "Arial,clBlack,11,d,"},
    {"120 pixels per inch", DesignedGridFont, 120, "MS Sans Serif,clBlack,7,d,"},
    {"name cut to 31 characters", font("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij", clBlack, 16), 96,
     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde,clBlack,12,d,"},
    {"name cut before a split character", font("ABCDEFGHIJKLMNOPQRSTUVWXYZabcd\xC3\xA9", clBlack, 16), 96,
     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd,clBlack,12,d,"},
};

class FontEncode : public testing::TestWithParam<EncodeCase> {};

TEST_P(FontEncode, GivesThisValue) {
    const EncodeCase& c = GetParam();
    EXPECT_EQ(dialdex::encodeFont(c.font, c.ppi), c.value);
}

INSTANTIATE_TEST_SUITE_P(, FontEncode, testing::ValuesIn(EncodeCases), CaseName());

struct DecodeCase {
    const char* name;
    std::string value;
    int ppi;
    FontValue expected;
};

const DecodeCase DecodeCases[] = {
    {"designed grid font", "MS Sans Serif,clBlack,8,d,", 96, DesignedGridFont},
    {"bold underlined navy", "MS Sans Serif,clNavy,10,d,bu", 96,
     font("MS Sans Serif", clNavy, 13, FontPitch::Default, FontStyle::Bold | FontStyle::Underline)},
    {"hex colour, variable, italic", "Arial,$00FF8000,12,v,i", 96,
     font("Arial", 0x00FF8000, 16, FontPitch::Variable, FontStyle::Italic)},
    {"colour name in any case", "Arial,clred,12,f,", 96, font("Arial", clRed, 16, FontPitch::Fixed)},
    {"system colour as number", "Arial,$FFFFFFF0,12,d,", 96, font("Arial", clBtnFace, 16)},
    {"lowest colour number", "Arial,-21,12,d,", 96, font("Arial", clBtnHighlight, 16)},
    {"highest colour number", "Arial,$02FFFFFF,12,d,", 96, font("Arial", 0x02FFFFFF, 16)},
    {"decimal colour", "Arial,255,12,d,", 96, font("Arial", clRed, 16)},
    {"unknown pitch gives default", "Arial,clBlack,12,x,", 96, font("Arial", clBlack, 16)},
    {"upper-case pitch gives default", "Arial,clBlack,12,F,", 96, font("Arial", clBlack, 16)},
    {"empty pitch gives default", "Arial,clBlack,12,,", 96, font("Arial", clBlack, 16)},
    {"unknown style letters skipped", "Arial,clBlack,12,d,zb", 96,
     font("Arial", clBlack, 16, FontPitch::Default, FontStyle::Bold)},
    {"commas and blanks in styles skipped", "Arial,clBlack,12,d,b, i,u", 96,
     font("Arial", clBlack, 16, FontPitch::Default, FontStyle::Bold | FontStyle::Italic | FontStyle::Underline)},
    {"style letters are case-sensitive", "Arial,clBlack,12,d,BIUS", 96, font("Arial", clBlack, 16)},
    {"size in hex", "Arial,clBlack,$C,d,", 96, font("Arial", clBlack, 16)},
    {"size keeps low 16 bits", "Arial,clBlack,65548,d,", 96, font("Arial", clBlack, 16)},
    {"empty name", ",clBlack,12,d,", 96, font("", clBlack, 16)},
    {"name cut to 31 characters", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij,clBlack,12,d,", 96,
     font("ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", clBlack, 16)},
    {"120 pixels per inch", "MS Sans Serif,clBlack,8,d,", 120, font("MS Sans Serif", clBlack, 13)},
};

class FontDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(FontDecode, GivesThisFont) {
    const DecodeCase& c = GetParam();
    FontValue f = Untouched;
    EXPECT_TRUE(dialdex::decodeFont(c.value, f, c.ppi));
    EXPECT_EQ(describe(f), describe(c.expected));
}

INSTANTIATE_TEST_SUITE_P(, FontDecode, testing::ValuesIn(DecodeCases), CaseName());

struct BadValueCase {
    const char* name;
    std::string value;
};

const BadValueCase BadValueCases[] = {
    {"empty", ""},
    {"no comma", "MS Sans Serif"},
    {"nothing after the name", "MS Sans Serif,clBlack"},
    {"nothing after the colour", "MS Sans Serif,clBlack,8"},
    {"missing pitch field", "MS Sans Serif,clBlack,8,"},
    {"pitch without comma", "MS Sans Serif,clBlack,8,d"},
    {"unknown colour name", "MS Sans Serif,clNone,8,d,"},
    {"colour below range", "MS Sans Serif,-22,8,d,"},
    {"colour above range", "MS Sans Serif,$03000000,8,d,"},
    {"colour with 0x", "MS Sans Serif,0x10,8,d,"},
    {"colour name with blank", "MS Sans Serif, clRed,8,d,"},
    {"empty colour", "MS Sans Serif,,8,d,"},
    {"size a word", "MS Sans Serif,clBlack,eight,d,"},
    {"size with unit", "MS Sans Serif,clBlack,8pt,d,"},
    {"empty size", "MS Sans Serif,clBlack,,d,"},
    {"size overflow", "MS Sans Serif,clBlack,99999999999,d,"},
};

class FontDecodeFailure : public testing::TestWithParam<BadValueCase> {};

TEST_P(FontDecodeFailure, LeavesTheFontUnchanged) {
    FontValue f = Untouched;
    EXPECT_FALSE(dialdex::decodeFont(GetParam().value, f, 96));
    EXPECT_EQ(describe(f), describe(Untouched));
}

INSTANTIATE_TEST_SUITE_P(, FontDecodeFailure, testing::ValuesIn(BadValueCases), CaseName());

TEST(FontValue, EveryStandardColourGoesByName) {
    EXPECT_EQ(standardColours().size(), size_t(37));
    for (const ColourEntry& entry : standardColours()) {
        SCOPED_TRACE(std::string(entry.name));
        EXPECT_EQ(dialdex::encodeFont(font("Arial", entry.value, 16), 96),
                  "Arial," + std::string(entry.name) + ",12,d,");
        std::string shouted(entry.name);
        for (char& c : shouted)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(dialdex::colourByName(shouted), std::optional<int32_t>(entry.value));
    }
}

struct PpiCase {
    const char* name;
    int ppi;
};

const PpiCase PpiCases[] = {
    {"96", 96},
    {"120", 120},
};

class FontRoundTrip : public testing::TestWithParam<PpiCase> {};

TEST_P(FontRoundTrip, EncodeThenDecodeGivesTheSameFont) {
    const int ppi = GetParam().ppi;
    const int32_t colours[] = {clBlack, clNavy, clBtnFace, clBtnHighlight, 0x00FF8000, 0x02FFFFFF};
    const FontPitch pitches[] = {FontPitch::Default, FontPitch::Variable, FontPitch::Fixed};
    for (int points = 1; points <= 72; ++points) {
        SCOPED_TRACE(points);
        const int height = dialdex::mulDiv(points, ppi, 72);
        const FontValue original = font("Times New Roman", colours[points % 6], height, pitches[points % 3],
                                        static_cast<uint8_t>(points % 16));
        FontValue back = Untouched;
        ASSERT_TRUE(dialdex::decodeFont(dialdex::encodeFont(original, ppi), back, ppi));
        ASSERT_EQ(describe(back), describe(original));
    }
}

INSTANTIATE_TEST_SUITE_P(, FontRoundTrip, testing::ValuesIn(PpiCases), CaseName());

TEST(FontValue, ReadAndWriteThroughSettingsFile) {
    testsupport::TempProgramFolder folder;
    const std::string path = folder.settingsPath();
    const FontValue chosen = font("Courier New", 0x00FF8000, 16, FontPitch::Fixed, FontStyle::Bold);
    {
        TIniFilePlus ini(path);
        EXPECT_EQ(describe(ini.ReadFont("Window", "Font", DesignedGridFont, 96)), describe(DesignedGridFont));
        ini.WriteFont("Window", "Font", chosen, 96);
    }
    EXPECT_EQ(folder.readFile("dialdex.INI"), "[Window]\r\nFont=Courier New,$00FF8000,12,f,b\r\n");
    TIniFilePlus ini(path);
    EXPECT_EQ(describe(ini.ReadFont("Window", "Font", DesignedGridFont, 96)), describe(chosen));

    folder.writeFile("dialdex.INI", "[Window]\r\nFont=Courier New,clBlack,big,f,b\r\n");
    EXPECT_EQ(describe(ini.ReadFont("Window", "Font", DesignedGridFont, 96)), describe(DesignedGridFont));
}

} // namespace
