#include "core/TextEncoding.h"
#include "support/core/CaseName.h"

#include <gtest/gtest.h>

#include <string>

using namespace dialdex;
using testsupport::CaseName;

namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
};

class Utf8Validity : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Validity, TellsUtf8FromOtherBytes) {
    EXPECT_EQ(isValidUtf8(GetParam().bytes), GetParam().valid);
}

const Utf8Case utf8Cases[] = {
    {"empty", "", true},
    {"ascii longer than a word", "plain ASCII text of some length", true},
    {"two byte letter", "K\xC3\xB6ln", true},
    {"three byte euro", "\xE2\x82\xAC 5", true},
    {"four byte emoji", "\xF0\x9F\x98\x80", true},
    {"windows-1252 letter", "K\xF6ln", false},
    {"cut sequence at the end", "ab\xE2\x82", false},
    {"overlong slash", "\xC0\xAF", false},
    {"overlong three byte", "\xE0\x80\xAF", false},
    {"surrogate", "\xED\xA0\x80", false},
    {"beyond unicode", "\xF4\x90\x80\x80", false},
    {"lone continuation", "a\x80z", false},
    {"invalid after eight ascii bytes", "12345678\xFF", false},
};
INSTANTIATE_TEST_SUITE_P(Bytes, Utf8Validity, testing::ValuesIn(utf8Cases), CaseName());

struct ConversionCase {
    const char* name;
    std::string (*convert)(std::string_view);
    std::string bytes;
    std::string utf8;
};

class Conversions : public testing::TestWithParam<ConversionCase> {};

TEST_P(Conversions, GiveUtf8) {
    EXPECT_EQ(GetParam().convert(GetParam().bytes), GetParam().utf8);
}

std::string utf16le(std::string_view bytes) {
    return utf8FromUtf16(bytes, false);
}
std::string utf16be(std::string_view bytes) {
    return utf8FromUtf16(bytes, true);
}

const ConversionCase conversionCases[] = {
    {"windows-1252 euro and quotes", utf8FromWindows1252, "\x80\x93x\x94", "\xE2\x82\xAC\xE2\x80\x9Cx\xE2\x80\x9D"},
    {"windows-1252 undefined byte stands for itself", utf8FromWindows1252, "\x81", "\xC2\x81"},
    {"windows-1252 latin letter", utf8FromWindows1252, "K\xF6ln", "K\xC3\xB6ln"},
    {"latin-1 keeps 0x80 a control", utf8FromLatin1, "\x80\xE9", "\xC2\x80\xC3\xA9"},
    {"latin-9 euro where latin-1 has the currency sign", utf8FromLatin9, "\xA4\xBD", "\xE2\x82\xAC\xC5\x93"},
    {"cell in utf-8 stays", utf8FromCell, "K\xC3\xB6ln", "K\xC3\xB6ln"},
    {"cell in windows-1252 is decoded", utf8FromCell, "K\xF6ln \x80", "K\xC3\xB6ln \xE2\x82\xAC"},
    {"utf-16 little endian", utf16le, std::string("K\0\xF6\0", 4), "K\xC3\xB6"},
    {"utf-16 big endian surrogate pair", utf16be, std::string("\xD8\x3D\xDE\x00", 4), "\xF0\x9F\x98\x80"},
    {"utf-16 lone surrogate", utf16le,
     std::string("\x00\xD8"
                 "a\0",
                 4),
     "\xEF\xBF\xBD"
     "a"},
    {"utf-16 odd last byte dropped", utf16le, std::string("a\0b", 3), "a"},
};
INSTANTIATE_TEST_SUITE_P(Sets, Conversions, testing::ValuesIn(conversionCases), CaseName());

TEST(CutUtf8, NeverCutsACharacterInHalf) {
    const std::string text = "ab\xC3\xB6\xE2\x82\xAC";
    EXPECT_EQ(cutUtf8(text, 100), text);
    EXPECT_EQ(cutUtf8(text, 4), "ab\xC3\xB6");
    EXPECT_EQ(cutUtf8(text, 3), "ab");
    EXPECT_EQ(cutUtf8(text, 6), "ab\xC3\xB6");
    EXPECT_EQ(cutUtf8(text, 0), "");
}

} // namespace
