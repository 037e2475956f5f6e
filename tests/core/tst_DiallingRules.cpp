#include "core/DiallingRules.h"
#include "support/core/CaseName.h"

#include <gtest/gtest.h>

#include <string>

using dialdex::DiallingRules;
using dialdex::OwnAreaDialling;
using testsupport::CaseName;

namespace {

const DiallingRules Leeds{"44", "113", "00", "0", OwnAreaDialling::Local};
const DiallingRules LeedsWithArea{"44", "113", "00", "0", OwnAreaDialling::National};
const DiallingRules NewYork{"1", "212", "011", "1", OwnAreaDialling::Local};
const DiallingRules NewYorkTenDigits{"1", "212", "011", "1", OwnAreaDialling::AreaCode};
const DiallingRules Berlin{"49", "30", "00", "0", OwnAreaDialling::Local};
const DiallingRules Paris{"33", "1", "00", "0", OwnAreaDialling::National};
// Italian numbers keep their leading 0 from abroad too: there is no trunk prefix to add or drop.
const DiallingRules Rome{"39", "06", "00", "", OwnAreaDialling::National};

struct RuleCase {
    const char* name;
    DiallingRules rules;
    std::string number;
    std::string dialled;
};

const RuleCase RuleCases[] = {
    // United Kingdom.
    {"UK own area, local", Leeds, "+44 113 555 0160", "555 0160"},
    {"UK own area, national form", LeedsWithArea, "+44 113 555 0160", "0113 555 0160"},
    {"UK own country", Leeds, "+44 20 7946 0018", "020 7946 0018"},
    {"UK trunk zero after the country code", Leeds, "+44 (0)20 7946 0018", "020 7946 0018"},
    {"UK trunk zero after a dash", Leeds, "+44-(0)20-7946-0018", "020-7946-0018"},
    {"UK to Germany", Leeds, "+49 30 901820", "0049 30 901820"},
    {"UK to the US", Leeds, "+1-212-555-0100", "001-212-555-0100"},
    {"UK number without plus unchanged", Leeds, "0113 555 0160", "0113 555 0160"},
    // North America: trunk prefix 1, international prefix 011, 10-digit local dialling as an option.
    {"NANP own area, 7 digits", NewYork, "+1 212 555 0100", "555 0100"},
    {"NANP own area, 10 digits", NewYorkTenDigits, "+1 212 555 0100", "212 555 0100"},
    {"NANP long distance", NewYork, "+1 415 555 0100", "1415 555 0100"},
    {"NANP long distance with 10-digit local dialling", NewYorkTenDigits, "+1 415 555 0100", "1415 555 0100"},
    {"NANP to the UK", NewYork, "+44 113 555 0160", "01144 113 555 0160"},
    {"NANP to Ireland, three-digit code", NewYork, "+353 1 555 0100", "011353 1 555 0100"},
    // Germany.
    {"Germany own area", Berlin, "+49 30 901820", "901820"},
    {"Germany own country", Berlin, "+49 89 12345", "089 12345"},
    {"Germany to France", Berlin, "+33 1 42 68 53 00", "0033 1 42 68 53 00"},
    // France: closed numbering, always ten digits.
    {"France own area", Paris, "+33 1 42 68 53 00", "01 42 68 53 00"},
    {"France mobile", Paris, "+33 6 12 34 56 78", "06 12 34 56 78"},
    {"France to Italy", Paris, "+39 06 6982", "0039 06 6982"},
    // Italy: the 0 is part of the number.
    {"Italy own area", Rome, "+39 06 6982", "06 6982"},
    {"Italy own country", Rome, "+39 02 7260", "02 7260"},
    {"Italy to Germany", Rome, "+49 30 901820", "0049 30 901820"},
    {"Italy mobile", Rome, "+39 333 123 4567", "333 123 4567"},
    // No rules: everything as it stands.
    {"no rules", DiallingRules(), "+44 (0)113 555 0160", "+44 (0)113 555 0160"},
    {"a plus alone", Leeds, "+", "+"},
};

class DiallingRule : public testing::TestWithParam<RuleCase> {};

TEST_P(DiallingRule, GivesWhatTheLineNeeds) {
    EXPECT_EQ(dialdex::applyDiallingRules(GetParam().number, GetParam().rules), GetParam().dialled);
}

INSTANTIATE_TEST_SUITE_P(, DiallingRule, testing::ValuesIn(RuleCases), CaseName());

TEST(CountryCode, LengthsFollowTheItuAssignment) {
    EXPECT_EQ(dialdex::countryCodeLength("12125550100"), 1u);
    EXPECT_EQ(dialdex::countryCodeLength("74951234567"), 1u);
    EXPECT_EQ(dialdex::countryCodeLength("441135550160"), 2u);
    EXPECT_EQ(dialdex::countryCodeLength("3901234"), 2u);
    EXPECT_EQ(dialdex::countryCodeLength("35315550100"), 3u);
    EXPECT_EQ(dialdex::countryCodeLength("2125550100"), 3u);
    EXPECT_EQ(dialdex::countryCodeLength("88"), 2u);
    EXPECT_EQ(dialdex::countryCodeLength(""), 0u);
}

TEST(GlobalDigits, OneNumberWrittenThreeWaysComparesEqual) {
    for (const char* written :
         {"+44 113 555 0160", "+44 (0)113 555-0160", "0113 555 0160", "555 0160", "0044 113 5550160"})
        EXPECT_EQ(dialdex::globalDigits(written, Leeds), "441135550160") << written;
    EXPECT_EQ(dialdex::globalDigits("+1 212 555 0100", NewYork), dialdex::globalDigits("1 212 555 0100", NewYork));
    EXPECT_EQ(dialdex::globalDigits("06 6982", Rome), "39066982");
    EXPECT_EQ(dialdex::globalDigits("0113 555 0160", DiallingRules()), "01135550160");
}

TEST(OwnArea, WordsReadBack) {
    for (const OwnAreaDialling value : {OwnAreaDialling::Local, OwnAreaDialling::AreaCode, OwnAreaDialling::National})
        EXPECT_EQ(dialdex::parseOwnArea(dialdex::ownAreaText(value)), value);
    EXPECT_EQ(dialdex::parseOwnArea("nowhere"), std::nullopt);
}

} // namespace
