#include "core/CommandLine.h"
#include "support/core/CaseName.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;
using testsupport::CaseName;

namespace {

struct LineCase {
    const char* name;
    std::string text;
    std::string line;
};

const LineCase LineCases[] = {
    {"empty", "", "\r"},
    {"command", "ATDT0123 456;H0", "ATDT0123 456;H0\r"},
    {"bytes kept as they are", "AT\0\xff\n"s, "AT\0\xff\n\r"s},
    {"254 characters", std::string(254, 'A'), std::string(254, 'A') + '\r'},
    {"255 characters", std::string(255, 'A'), std::string(255, 'A')},
    {"300 characters", std::string(300, 'A'), std::string(255, 'A')},
};

class CommandLine : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, IsTextAndCarriageReturnWithin255) {
    const LineCase& c = GetParam();
    EXPECT_EQ(dialdex::commandLine(c.text), c.line);
}

INSTANTIATE_TEST_SUITE_P(, CommandLine, testing::ValuesIn(LineCases), CaseName());

} // namespace
