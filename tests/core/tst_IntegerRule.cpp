#include "core/IntegerRule.h"
#include "support/core/CaseName.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

using testsupport::CaseName;

namespace {

// What a text that is no number reads as.
const int32_t Fallback = -7;

struct ReadCase {
    const char* name;
    std::string text;
    int32_t expected;
};

const ReadCase ReadCases[] = {
    {"decimal", "400", 400},
    {"0x prefix", "0x190", 400},
    {"0X prefix", "0X190", 400},
    {"dollar hex", "$190", 400},
    {"lower-case hex digits", "$1a", 26},
    {"leading blanks", "   400", 400},
    {"leading tab", "\t400", 400},
    {"leading zeros", "000400", 400},
    {"plus", "+12", 12},
    {"minus", "-12", -12},
    {"plus hex", "+$10", 16},
    {"minus hex", "-$10", -16},
    {"largest", "2147483647", std::numeric_limits<int32_t>::max()},
    {"smallest", "-2147483648", std::numeric_limits<int32_t>::min()},
    {"8 hex digits all ones", "$FFFFFFFF", -1},
    {"hex sign bit", "$80000000", std::numeric_limits<int32_t>::min()},
    {"0x all ones", "0xffffffff", -1},
    {"letters after digits", "400px", Fallback},
    {"empty", "", Fallback},
    {"blanks only", "   ", Fallback},
    {"trailing blank", "400 ", Fallback},
    {"blank inside", "4 00", Fallback},
    {"word", "true", Fallback},
    {"sign only", "-", Fallback},
    {"two signs", "+-1", Fallback},
    {"blank after sign", "- 1", Fallback},
    {"overflow", "2147483648", Fallback},
    {"negative overflow", "-2147483649", Fallback},
    {"long overflow", "99999999999999999999", Fallback},
    {"9 hex digits", "$1FFFFFFFF", Fallback},
    {"9 hex digits leading zero", "$000000001", Fallback},
    {"dollar only", "$", Fallback},
    {"0x only", "0x", Fallback},
    {"bad hex digit", "$12G", Fallback},
    {"0x after blank is not replaced", " 0x10", Fallback},
    {"0x after sign is not replaced", "-0x10", Fallback},
    {"only one 0x replaced", "0x0x1", Fallback},
    {"decimal point", "4.0", Fallback},
};

class IntegerText : public testing::TestWithParam<ReadCase> {};

TEST_P(IntegerText, ReadsAsThisNumberOrTheDefault) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(dialdex::readIntegerText(c.text, Fallback), c.expected);
}

INSTANTIATE_TEST_SUITE_P(, IntegerText, testing::ValuesIn(ReadCases), CaseName());

struct ConversionCase {
    const char* name;
    std::string text;
    bool converts;
    int32_t value;
};

const ConversionCase ConversionCases[] = {
    {"0x", "0x190", false, 0}, {"dollar", "$190", true, 400}, {"blanks and sign", "  -5", true, -5},
    {"zero", "0", true, 0},    {"empty", "", false, 0},
};

class IntegerConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(IntegerConversion, HasNoHexPrefixForm) {
    const ConversionCase& c = GetParam();
    const std::optional<int32_t> result = dialdex::convertInteger(c.text);
    ASSERT_EQ(result.has_value(), c.converts);
    if (c.converts) {
        EXPECT_EQ(*result, c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(, IntegerConversion, testing::ValuesIn(ConversionCases), CaseName());

struct Low16Case {
    const char* name;
    int32_t value;
    int expected;
};

const Low16Case Low16Cases[] = {
    {"70000", 70000, 4464},   {"-70000", -70000, -4464}, {"32767", 32767, 32767},
    {"32768", 32768, -32768}, {"65536", 65536, 0},       {"-1", -1, -1},
};

class Low16 : public testing::TestWithParam<Low16Case> {};

TEST_P(Low16, KeepsTheLow16BitsAsASignedNumber) {
    const Low16Case& c = GetParam();
    EXPECT_EQ(int(dialdex::low16(c.value)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(, Low16, testing::ValuesIn(Low16Cases), CaseName());

} // namespace
