#include "core/DialdexError.h"
#include "core/TelLink.h"
#include "support/core/CaseName.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::CaseName;

namespace {

struct DialledCase {
    const char* name;
    std::string link;
    std::string number;
};

const DialledCase DialledCases[] = {
    {"global number with separators", "tel:+44-113-555-0160", "+441135550160"},
    {"scheme in capitals", "TEL:+44-113-555-0160", "+441135550160"},
    {"callto", "callto:+44 113 555 0160", "+441135550160"},
    {"callto with slashes", "callto://+441135550160", "+441135550160"},
    {"escaped blanks", "tel:+44%20113%20555%200160", "+441135550160"},
    {"escaped plus", "tel:%2B441135550160", "+441135550160"},
    {"dots and brackets", "tel:(0113).555.0160", "01135550160"},
    {"local number without context", "tel:0113-555-0160", "01135550160"},
    {"domain context leaves the number", "tel:0113-555-0160;phone-context=example.com", "01135550160"},
    {"number context goes in front", "tel:555-0160;phone-context=+44-113", "+441135550160"},
    {"extension after a pause", "tel:+44-113-555-0160;ext=42", "+441135550160,,42"},
    {"escaped extension digits", "tel:123;ext=%34-%32", "123,,42"},
    {"parameter names in any case", "tel:863-1234;EXT=7;Phone-Context=+1-914-555", "+19145558631234,,7"},
    {"tone codes", "tel:*31%23", "*31#"},
    {"unescaped hash", "tel:*31#0113", "*31#0113"},
    {"pause", "tel:9,01135550160", "9,01135550160"},
    {"40 dial characters", "tel:" + std::string(40, '5'), std::string(40, '5')},
    {"separators do not count", "tel:+" + std::string(39, '1') + "-.()", "+" + std::string(39, '1')},
    {"tel with slashes", "tel://+44-113-555-0160", "+441135550160"},
    {"trunk prefix after the country code", "tel:+44 (0)113 555 0160", "+441135550160"},
    {"trunk prefix after a three-digit country code", "tel:+353(0)1-555-0100", "+35315550100"},
    {"a zero in brackets elsewhere stays", "tel:0113 (0)555", "01130555"},
    // Parameters that change nothing on an analogue line, and any other well-formed one, are left out.
    {"a word after a semicolon", "tel:123;H0", "123"},
    {"ISDN subaddress", "tel:+1-201-555-0123;isub=1;isub-encoding=nsap-ia5", "+12015550123"},
    {"routing parameters", "tel:+1-201-555-0123;tgrp=TG-1;trunk-context=+1-201;npdi;rn=+1-201-555-0000",
     "+12015550123"},
    {"carrier parameters", "tel:+1-201-555-0123;cic=+1-6789;cic-context=+1;enumdi", "+12015550123"},
    {"an unknown parameter with escapes", "tel:555-0123;x-vendor=a%20b;ext=9", "5550123,,9"},
};

class LinkDialled : public testing::TestWithParam<DialledCase> {};

TEST_P(LinkDialled, GivesOnlyDialCharacters) {
    const DialledCase& c = GetParam();
    const std::string number = dialdex::telLinkNumber(c.link);
    EXPECT_EQ(number, c.number);
    for (const char digit : number)
        EXPECT_TRUE(dialdex::isDialCharacter(digit)) << number;
}

INSTANTIATE_TEST_SUITE_P(, LinkDialled, testing::ValuesIn(DialledCases), CaseName());

struct RefusedCase {
    const char* name;
    std::string link;
    std::string message;
};

const std::string LongLink = "tel:+1" + std::string(250, '-');

// Links that try to reach the modem with more than a number, or that are not numbers at all.
const RefusedCase RefusedCases[] = {
    {"malformed parameter name", "tel:123;H 0", "Cannot dial tel:123;H 0: the parameter \"H 0\" is malformed"},
    {"control character in a parameter", "tel:123;tgrp=1\r",
     "Cannot dial tel:123;tgrp=1%0D: the parameter \"tgrp\" is malformed"},
    {"escape cut short in a parameter", "tel:123;rn=%4",
     "Cannot dial tel:123;rn=%4: the parameter \"rn\" is malformed"},
    {"empty value", "tel:123;cic=", "Cannot dial tel:123;cic=: the parameter \"cic\" is malformed"},
    {"escaped semicolon", "tel:123%3BH0", "Cannot dial tel:123%3BH0: \";\" is not a dial character"},
    {"carriage return", "tel:123\rATH0", "Cannot dial tel:123%0DATH0: \"%0D\" is not a dial character"},
    {"escaped carriage return", "tel:123%0DATZ", "Cannot dial tel:123%0DATZ: \"%0D\" is not a dial character"},
    {"escaped line feed", "tel:123%0A", "Cannot dial tel:123%0A: \"%0A\" is not a dial character"},
    {"null byte", "tel:123%00", "Cannot dial tel:123%00: \"%00\" is not a dial character"},
    {"letters", "tel:0113-CALL-NOW", "Cannot dial tel:0113-CALL-NOW: \"C\" is not a dial character"},
    {"dial modifier", "tel:W0113", "Cannot dial tel:W0113: \"W\" is not a dial character"},
    {"a whole command", "tel:ATDT123", "Cannot dial tel:ATDT123: \"A\" is not a dial character"},
    {"plus inside the number", "tel:44+113", "Cannot dial tel:44+113: \"+\" is not a dial character"},
    {"non-ASCII digits", "tel:\xEF\xBC\x91", "Cannot dial tel:%EF%BC%91: \"%EF\" is not a dial character"},
    {"callto user name", "callto://alice", "Cannot dial callto://alice: \"a\" is not a dial character"},
    {"41 dial characters", "tel:" + std::string(41, '5'),
     "Cannot dial tel:" + std::string(41, '5') + ": the number is longer than 40 dial characters"},
    {"extension makes it too long", "tel:" + std::string(37, '5') + ";ext=12",
     "Cannot dial tel:" + std::string(37, '5') + ";ext=12: the number is longer than 40 dial characters"},
    {"link longer than 255", LongLink,
     "Cannot dial " + LongLink.substr(0, 80) + "...: it is longer than 255 characters"},
    {"empty", "tel:", "Cannot dial tel:: it holds no number"},
    {"separators only", "tel:--", "Cannot dial tel:--: it holds no number"},
    {"pauses only", "tel:+,,", "Cannot dial tel:+,,: it holds no number"},
    {"other scheme", "sip:alice@example.com", "Cannot dial sip:alice@example.com: it is not a tel: or callto: link"},
    {"bare number", "01135550160", "Cannot dial 01135550160: it is not a tel: or callto: link"},
    {"nothing", "", "Cannot dial : it is not a tel: or callto: link"},
    {"escape cut short", "tel:123%2", "Cannot dial tel:123%2: a % is not followed by two hexadecimal digits"},
    {"escape not hexadecimal", "tel:123%G0", "Cannot dial tel:123%G0: a % is not followed by two hexadecimal digits"},
    {"empty parameter", "tel:123;", "Cannot dial tel:123;: it has an empty parameter"},
    {"extension twice", "tel:123;ext=1;ext=2", "Cannot dial tel:123;ext=1;ext=2: the parameter \"ext\" is given twice"},
    {"extension without value", "tel:123;ext", "Cannot dial tel:123;ext: the parameter \"ext\" has no value"},
    {"command in the extension", "tel:123;ext=1%3BH0",
     "Cannot dial tel:123;ext=1%3BH0: the extension \"1;H0\" is not a number"},
    {"carriage return in the extension", "tel:123;ext=1\r",
     "Cannot dial tel:123;ext=1%0D: the extension \"1%0D\" is not a number"},
    {"global number with context", "tel:+44113;phone-context=+44",
     "Cannot dial tel:+44113;phone-context=+44: a global number takes no phone context"},
    {"context neither number nor domain", "tel:123;phone-context=exa%20mple",
     "Cannot dial tel:123;phone-context=exa%20mple: the phone context \"exa mple\" is neither a number nor a domain "
     "name"},
    {"context with letters after the plus", "tel:123;phone-context=+44A",
     "Cannot dial tel:123;phone-context=+44A: the phone context \"+44A\" is not a number"},
};

class LinkRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(LinkRefused, NamesTheLinkAndWhy) {
    const RefusedCase& c = GetParam();
    try {
        const std::string number = dialdex::telLinkNumber(c.link);
        FAIL() << "dialled " << number;
    } catch (const dialdex::DialdexError& error) {
        EXPECT_EQ(error.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(, LinkRefused, testing::ValuesIn(RefusedCases), CaseName());

TEST(DialCharacter, OnlyDigitsPlusStarHashAndPause) {
    std::string allowed;
    for (int c = 0; c < 256; ++c)
        if (dialdex::isDialCharacter(static_cast<char>(c)))
            allowed += static_cast<char>(c);
    EXPECT_EQ(allowed, "#*+,0123456789");
}

TEST(DialCharacter, CellSetAddsModifiersAndSeparators) {
    std::string allowed;
    for (int c = 0; c < 256; ++c)
        if (dialdex::isCellDialCharacter(static_cast<char>(c)))
            allowed += static_cast<char>(c);
    EXPECT_EQ(allowed, " !#()*+,-./0123456789@PTW");
}

struct CellCase {
    const char* name;
    std::string cell;
    std::string dialled;
    std::string notDialled;
};

const CellCase CellCases[] = {
    {"ordinary number", "0113 555 0160", "0113 555 0160", ""},
    {"separators kept", "(0113) 555-0160 / 61", "(0113) 555-0160 / 61", ""},
    {"dial modifiers", "9W0113P555T0160,,12!@", "9W0113P555T0160,,12!@", ""},
    {"global number", "+44 113 555 0160", "+44 113 555 0160", ""},
    {"commands after a semicolon", "0113 555;AT&F;&W;ATS0=1", "0113 555", ";AT&F;&W;ATS0=1"},
    {"an extension written out", "0113 555 0160 ext 12", "0113 555 0160", "ext 12"},
    {"a plus inside", "0113+555", "0113", "+555"},
    {"lower-case modifier", "0113w555", "0113", "w555"},
    {"a word only", "BUSY", "", "BUSY"},
    {"empty", "", "", ""},
};

class CellDialled : public testing::TestWithParam<CellCase> {};

TEST_P(CellDialled, IsCutBeforeTheFirstCharacterOutsideTheCellSet) {
    const dialdex::CellNumber number = dialdex::cellNumber(GetParam().cell);
    EXPECT_EQ(number.dialled, GetParam().dialled);
    EXPECT_EQ(number.notDialled, GetParam().notDialled);
    for (const char c : number.dialled)
        EXPECT_TRUE(dialdex::isCellDialCharacter(c));
}

INSTANTIATE_TEST_SUITE_P(, CellDialled, testing::ValuesIn(CellCases), CaseName());

} // namespace
