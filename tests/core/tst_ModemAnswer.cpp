#include "core/ModemAnswer.h"
#include "support/core/CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using dialdex::ModemResult;
using testsupport::CaseName;

namespace {

using Results = std::vector<ModemResult>;

struct AnswerCase {
    const char* name;
    std::string sent;
    std::vector<std::string> chunks;
    std::vector<Results> results;
};

const AnswerCase AnswerCases[] = {
    {"busy in one chunk", "ATDT555", {"\r\nBUSY\r\n"}, {{ModemResult::Busy}}},
    {"echo, then busy", "ATDT555", {"ATDT555\r\r\nBUSY\r\n"}, {{ModemResult::Busy}}},
    {"a cell holding BUSY is only echoed", "ATDTBUSY", {"ATDTBUSY\r\r\nCONNECT\r\n"}, {{ModemResult::Connect}}},
    {"BUSY inside the echo of a dial line", "ATDT0113 BUSY;H0", {"ATDT0113 BUSY;H0\r\r\nOK\r\n"}, {{ModemResult::Ok}}},
    {"an echo that is a result's words", "BUSY", {"BUSY\r\r\nOK\r\n"}, {{ModemResult::Ok}}},
    {"lower case is not a result", "ATDT555", {"\r\nbusy\r\n"}, {{}}},
    {"two busy lines in a chunk", "ATDT555", {"\r\nBUSY\r\n\r\nBUSY\r\n"}, {{ModemResult::Busy, ModemResult::Busy}}},
    {"split over two polls", "ATDT555", {"\r\nBU", "SY\r\n"}, {{}, {}}},
    {"numeric results", "ATDT555", {"7\r", "3\r"}, {{ModemResult::Busy}, {ModemResult::NoCarrier}}},
    {"numeric echo split over polls", "ATDT5557", {"ATDT555", "7\r"}, {{}, {}}},
    {"connect with its speed", "ATDT555", {"\r\nCONNECT 33600/ARQ\r\n"}, {{ModemResult::Connect}}},
    {"every final result",
     "AT",
     {"\r\nOK\r\n\r\nRING\r\n\r\nNO CARRIER\r\n\r\nERROR\r\n\r\nNO DIALTONE\r\n\r\nNO ANSWER\r\n"},
     {{ModemResult::Ok, ModemResult::Ring, ModemResult::NoCarrier, ModemResult::Error, ModemResult::NoDialtone,
       ModemResult::NoAnswer}}},
    {"numeric connect speeds",
     "AT",
     {"1\r5\r10\r"},
     {{ModemResult::Connect, ModemResult::Connect, ModemResult::Connect}}},
    {"a chunk ending at the result's end", "ATDT555", {"\r\nBUSY"}, {{ModemResult::Busy}}},
    {"not a whole line", "ATDT555", {"\r\nXBUSY\r\nBUSY now\r\n"}, {{}}},
};

class AnswerReading : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerReading, FindsWholeLineResultsAndNoEcho) {
    const AnswerCase& c = GetParam();
    dialdex::ModemAnswerReader reader;
    reader.sent(c.sent);
    std::vector<Results> got;
    for (const std::string& chunk : c.chunks)
        got.push_back(reader.read(chunk));
    EXPECT_EQ(got, c.results);
}

INSTANTIATE_TEST_SUITE_P(, AnswerReading, testing::ValuesIn(AnswerCases), CaseName());

TEST(ModemResultOfLine, WordsAndNumbers) {
    EXPECT_EQ(dialdex::modemResultOfLine(" NO DIALTONE "), ModemResult::NoDialtone);
    EXPECT_EQ(dialdex::modemResultOfLine("NO DIAL TONE"), ModemResult::NoDialtone);
    EXPECT_EQ(dialdex::modemResultOfLine("6"), ModemResult::NoDialtone);
    EXPECT_EQ(dialdex::modemResultOfLine("8"), ModemResult::NoAnswer);
    EXPECT_EQ(dialdex::modemResultOfLine("9"), std::nullopt);
    EXPECT_EQ(dialdex::modemResultOfLine("123"), std::nullopt);
    EXPECT_EQ(dialdex::modemResultOfLine("CONNECTED"), std::nullopt);
    EXPECT_EQ(dialdex::modemResultWords(ModemResult::NoCarrier), "NO CARRIER");
}

} // namespace
