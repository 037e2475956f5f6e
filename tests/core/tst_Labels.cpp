#include "core/Labels.h"
#include "support/core/CaseName.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using testsupport::CaseName;

namespace {

struct ValueCase {
    const char* name;
    std::string text;
    double value;
};

const ValueCase ValueCases[] = {
    {"integer", "12", 12.0},
    {"fraction", "2.50", 2.5},
    {"leading blanks", "   3", 3.0},
    {"plus sign", "+4", 4.0},
    {"minus sign", "-1.5", -1.5},
    {"exponent", "1e2", 100.0},
    {"signed exponent", "25E-1", 2.5},
    {"exponent after fraction", "2.5e+1", 25.0},
    {"no digits before the point", ".5", 0.5},
    {"no digits after the point", "5.", 5.0},
    {"empty", "", 0.0},
    {"blanks only", "  ", 0.0},
    {"point only", ".", 0.0},
    {"sign only", "-", 0.0},
    {"word", "abc", 0.0},
    {"trailing blank", "1 ", 0.0},
    {"trailing text", "3a", 0.0},
    {"two points", "1.2.3", 0.0},
    {"comma as point", "1,5", 0.0},
    {"exponent without digits", "1e", 0.0},
    {"two signs", "--1", 0.0},
    {"blank after sign", "- 1", 0.0},
    {"too large", "1e999", 0.0},
};

class LabelValue : public testing::TestWithParam<ValueCase> {};

TEST_P(LabelValue, IsTheNumberOrZero) {
    const ValueCase& c = GetParam();
    EXPECT_DOUBLE_EQ(dialdex::labelValue(c.text), c.value);
}

INSTANTIATE_TEST_SUITE_P(, LabelValue, testing::ValuesIn(ValueCases), CaseName());

struct NewLabelCase {
    const char* name;
    double before;
    double selected;
    std::string label;
};

const NewLabelCase NewLabelCases[] = {
    {"1 and 2", 1.0, 2.0, "1.50"},
    {"1.50 and 2", 1.5, 2.0, "1.75"},
    {"empty corner and 1", 0.0, 1.0, "0.50"},
    {"half rounds up", 2.5, 2.25, "2.38"},
    {"decimal half, not its binary neighbour", 1.0, 1.01, "1.01"},
    {"decimal half of 0.01", 0.0, 0.01, "0.01"},
    {"below half rounds down", 0.0, 0.0099, "0.00"},
    {"equal labels", 3.0, 3.0, "3.00"},
    {"negative", -1.0, -2.0, "-1.50"},
    {"negative half away from zero", -2.5, -2.25, "-2.38"},
    {"opposite signs", -1.0, 1.0, "0.00"},
    {"tiny negative rounds to plain zero", -0.001, 0.0, "0.00"},
    {"mixed signs", -0.5, 2.0, "0.75"},
    {"large", 1e6, 0.0, "500000.00"},
    {"from exponent form", 1e-1, 2e-1, "0.15"},
    {"not finite counts as 0", std::numeric_limits<double>::infinity(), 1.0, "0.50"},
};

class NewLabel : public testing::TestWithParam<NewLabelCase> {};

TEST_P(NewLabel, IsTheMeanToTwoDecimals) {
    const NewLabelCase& c = GetParam();
    EXPECT_EQ(dialdex::newLabel(c.before, c.selected), c.label);
}

INSTANTIATE_TEST_SUITE_P(, NewLabel, testing::ValuesIn(NewLabelCases), CaseName());

TEST(Labels, InsertingTwiceAtTheSamePlace) {
    // Rows labelled 2 and 3: the first insert between them, the second between 2 and the new row.
    const std::string first = dialdex::newLabel(dialdex::labelValue("2"), dialdex::labelValue("3"));
    EXPECT_EQ(first, "2.50");
    EXPECT_EQ(dialdex::newLabel(dialdex::labelValue("2"), dialdex::labelValue(first)), "2.25");
    EXPECT_EQ(dialdex::newLabel(dialdex::labelValue(""), dialdex::labelValue("1")), "0.50");
}

} // namespace
