#include "core/ContactList.h"
#include "core/DialdexError.h"
#include "core/VCardReader.h"
#include "support/core/CaseName.h"
#include "support/core/ContactEntries.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using namespace dialdex;
using testsupport::CaseName;
using testsupport::entriesOf;
using testsupport::fieldTitlesOf;

namespace {

// Lines joined by CR LF, each ended by one.
std::string lines(std::initializer_list<const char*> list) {
    std::string text;
    for (const char* line : list)
        text += std::string(line) + "\r\n";
    return text;
}

std::string card(const char* version, std::initializer_list<const char*> properties) {
    std::string text = "BEGIN:VCARD\r\nVERSION:" + std::string(version) + "\r\n";
    for (const char* p : properties)
        text += std::string(p) + "\r\n";
    return text + "END:VCARD\r\n";
}

struct ReadCase {
    const char* name;
    std::string text;
    std::vector<std::string> entries;
};

class VCardReading : public testing::TestWithParam<ReadCase> {};

TEST_P(VCardReading, GivesTheEntries) {
    EXPECT_EQ(entriesOf(readVCardText(GetParam().text, "File cards.vcf")), GetParam().entries);
}

const ReadCase readCases[] = {
    {"3.0 name and typed number",
     card("3.0", {"FN:Ann M\xC3\xBCller", "TEL;TYPE=CELL:0171 5551234"}),
     {"Name=Ann M\xC3\xBCller|Phone (cell)=0171 5551234"}},
    {"3.0 folding drops one blank, even inside a character",
     card("3.0", {"FN:Ann M\xC3", " \xBCller", "NOTE:a long", "\t note"}),
     {"Name=Ann M\xC3\xBCller|Note=a long note"}},
    {"2.1 folding keeps the blank", card("2.1", {"FN:Ann", " Smith"}), {"Name=Ann Smith"}},
    {"2.1 quoted-printable UTF-8 with soft line breaks",
     card("2.1", {"N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=4D=C3=BC=6C=6C=65=72;=41=6E=6E=", "=61;;;"}),
     {"Name=Anna M\xC3\xBCller"}},
    {"2.1 soft line break before a blank keeps the blank",
     card("2.1", {"FN:Ann", "NOTE;ENCODING=QUOTED-PRINTABLE:one=", " two=0D=0Athree"}),
     {"Name=Ann|Note=one two three"}},
    {"2.1 bare encoding and Latin-1",
     card("2.1", {"FN;QUOTED-PRINTABLE;CHARSET=ISO-8859-1:K=F6ln"}),
     {"Name=K\xC3\xB6ln"}},
    {"2.1 Windows-1252 without a character set", card("2.1", {"FN:K\xF6ln \x80"}), {"Name=K\xC3\xB6ln \xE2\x82\xAC"}},
    {"2.1 bare types, voice left out",
     card("2.1", {"FN:Ann", "TEL;HOME;VOICE:0221 1"}),
     {"Name=Ann|Phone (home)=0221 1"}},
    {"4.0 tel URIs, preferred first, extension kept",
     card("4.0", {"FN:Ann", "TEL;VALUE=uri;TYPE=home:tel:+49-221-1",
                  "TEL;VALUE=uri;PREF=1;TYPE=\"cell,voice\":tel:+49-171-2;ext=12"}),
     {"Name=Ann|Phone (cell)=+49-171-2 ext. 12|Phone (home)=+49-221-1"}},
    {"escapes of a tel URI that are no UTF-8 taken as Windows-1252",
     card("4.0", {"FN:Ann", "TEL;VALUE=uri:tel:+1-%8A5"}),
     {"Name=Ann|Phone=+1-\xC5\xA0"
      "5"}},
    {"3.0 pref type first, types from several parameters",
     card("3.0", {"FN:Ann", "TEL;TYPE=WORK;TYPE=FAX:1", "TEL;TYPE=CELL,PREF:2"}),
     {"Name=Ann|Phone (cell)=2|Phone (work fax)=1"}},
    {"N when there is no FN",
     card("3.0", {"FN:", "N:M\xC3\xBCller;Ann;B.;Dr.;Jr."}),
     {"Name=Dr. Ann B. M\xC3\xBCller Jr."}},
    {"escapes, and a line break in a note made a blank",
     card("3.0", {"FN:Smith\\, Jr.\\; the \\\\ 2nd", "NOTE:Line one\\nLine two\\N"}),
     {"Name=Smith, Jr.; the \\ 2nd|Note=Line one Line two"}},
    {"locality of ADR, units of ORG, first of CATEGORIES",
     card("3.0", {"FN:Ann", "ADR;TYPE=work:;;Street 1;K\xC3\xB6ln;;50667;DE", "ORG:Acme\\, Inc.;Sales",
                  "CATEGORIES:Friends\\, old,Work"}),
     {"Name=Ann|Town=K\xC3\xB6ln|Organization=Acme, Inc., Sales|Tab=Friends, old"}},
    {"preferred address gives the town",
     card("4.0", {"FN:Ann", "ADR:;;;Bonn;;;", "ADR;PREF=1:;;;K\xC3\xB6ln;;;"}),
     {"Name=Ann|Town=K\xC3\xB6ln"}},
    {"grouped numbers take their group's label",
     card("3.0", {"FN:Ann", "item1.TEL:0221", "item2.TEL;type=WORK:030", "item1.X-ABLabel:_$!<Mobile>!$_",
                  "ITEM2.X-ABLABEL:Summer house"}),
     {"Name=Ann|Phone (mobile)=0221|Phone (Summer house)=030"}},
    {"quoted parameter holding a colon and a semicolon",
     card("4.0", {"FN:Ann", "TEL;X-NOTE=\"a:b;c\";TYPE=home:123"}),
     {"Name=Ann|Phone (home)=123"}},
    {"caret encoded column title",
     card("4.0", {"FN:Ann", "X-DIALDEX-COLUMN;X-TITLE=\"Birth^'day^' ^^\":12 May"}),
     {"Name=Ann|Birth\"day\" ^=12 May"}},
    {"lower case names and LF line ends", "begin:vcard\nversion:3.0\nfn:Ann\nend:vcard\n", {"Name=Ann"}},
    {"a card inside a card is passed over",
     card("2.1", {"FN:Ann", "AGENT:", "BEGIN:VCARD", "FN:Agent", "TEL:9", "END:VCARD", "TEL:1"}),
     {"Name=Ann|Phone=1"}},
    {"base64 text", card("3.0", {"FN;ENCODING=b:QW5u"}), {"Name=Ann"}},
    {"several cards, blank lines between",
     card("3.0", {"FN:Ann"}) + "\r\n\r\n" + card("4.0", {"FN:Bob"}),
     {"Name=Ann", "Name=Bob"}},
    {"photo and other properties left out",
     card("3.0", {"FN:Ann", "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQ", " AAAQABAAD/2wBDAAMCAgMCAgMDAwMEAwME",
                  "UID:1234", "X-UNKNOWN;FOO=bar:baz", "BDAY:1990-01-01"}),
     {"Name=Ann"}},
    {"emails by preference, notes in order",
     card("4.0", {"FN:Ann", "EMAIL:b@example.org", "EMAIL;PREF=1:a@example.org", "NOTE:one", "NOTE:two"}),
     {"Name=Ann|Email=a@example.org|Email=b@example.org|Note=one|Note=two"}},
    {"the first name counts", card("4.0", {"FN:Ann", "FN;LANGUAGE=de:Anna"}), {"Name=Ann"}},
    {"an empty card is an entry without values", card("3.0", {"UID:1"}), {""}},
};
INSTANTIATE_TEST_SUITE_P(Cards, VCardReading, testing::ValuesIn(readCases), CaseName());

TEST(VCardFields, OneFieldForEachKindOfNumberAndTheNumberType) {
    const ContactList contacts = readVCardText(card("3.0", {"FN:Ann", "TEL;TYPE=cell:1", "TEL;TYPE=home:2"}) +
                                                   card("3.0", {"FN:Bob", "TEL;TYPE=CELL:3"}),
                                               "File x");
    EXPECT_EQ(fieldTitlesOf(contacts), "Name|Phone (cell)|Phone (home)|Phone type");
    const std::vector<ContactField>& fields = contacts.fields();
    EXPECT_EQ(fields[1].role, FieldRole::Phone);
    EXPECT_EQ(fields[1].numberType, "cell");
    EXPECT_EQ(fields[1].key, "Phone cell");
    EXPECT_EQ(fields[3].role, FieldRole::NumberType);
    EXPECT_EQ(contacts.entryLine(1), 7);
}

TEST(VCardFields, ALongValueIsCutAtACharacterAndMarked) {
    std::string name = "FN:";
    for (int i = 0; i < 200; ++i)
        name += "\xC3\xB6";
    const ContactList contacts = readVCardText(card("4.0", {name.c_str()}), "File x");
    const std::vector<ContactList::Value> values = contacts.values(0);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].text.size(), 254u);
    EXPECT_TRUE(values[0].cut);
}

struct ErrorCase {
    const char* name;
    std::string text;
    std::string message;
};

class VCardErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(VCardErrors, NameTheFileAndTheLine) {
    try {
        readVCardText(GetParam().text, "File /home/ann/cards.vcf");
        FAIL() << "read without an error";
    } catch (const DialdexError& error) {
        EXPECT_EQ(error.what(), GetParam().message);
    }
}

std::string endlessFold() {
    std::string text = "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:x";
    const std::string piece = "\r\n " + std::string(72, 'y');
    while (text.size() < MaxVCardLine + MaxVCardLine / 8)
        text += piece;
    return text + "\r\nEND:VCARD\r\n";
}

std::string crowdedCard() {
    std::string text = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    for (size_t i = 0; i <= MaxCardValues; ++i)
        text += "TEL:" + std::to_string(i) + "\r\n";
    return text + "END:VCARD\r\n";
}

const ErrorCase errorCases[] = {
    {"not a vcard", lines({"Name,Phone", "Ann,1"}),
     "File /home/ann/cards.vcf, line 1: this is not a vCard file: it does not begin with BEGIN:VCARD"},
    {"nothing but blank lines", "\r\n\r\n",
     "File /home/ann/cards.vcf, line 1: this is not a vCard file: it holds no card"},
    {"a card cut short", lines({"BEGIN:VCARD", "VERSION:3.0", "FN:Ann"}),
     "File /home/ann/cards.vcf, line 1: the card that begins here is cut short: END:VCARD is missing"},
    {"the second card cut short", card("3.0", {"FN:Ann"}) + lines({"BEGIN:VCARD", "FN:Bob", "TEL:1"}),
     "File /home/ann/cards.vcf, line 5: the card that begins here is cut short: END:VCARD is missing"},
    {"a card cut short by a quoted-printable line that never ends",
     lines({"BEGIN:VCARD", "VERSION:2.1", "NOTE;ENCODING=QUOTED-PRINTABLE:a=", "END:VCARD"}),
     "File /home/ann/cards.vcf, line 1: the card that begins here is cut short: END:VCARD is missing"},
    {"text between cards", card("3.0", {"FN:Ann"}) + lines({"hello"}),
     "File /home/ann/cards.vcf, line 5: text outside a card"},
    {"a line that is no property", lines({"BEGIN:VCARD", "VERSION:3.0", "FN Ann", "END:VCARD"}),
     "File /home/ann/cards.vcf, line 3: not a vCard property: no name and colon"},
    {"a version not read", card("5.0", {"FN:Ann"}),
     "File /home/ann/cards.vcf, line 2: vCard version 5.0 is not read (2.1, 3.0 and 4.0 are)"},
    {"a line folded on without end", endlessFold(),
     "File /home/ann/cards.vcf, line 3: a property runs on over more than 16 MiB of folded lines"},
    {"a card with too many values", crowdedCard(),
     "File /home/ann/cards.vcf, line 1: the card that begins here holds more than 10,000 values"},
};
INSTANTIATE_TEST_SUITE_P(BadInput, VCardErrors, testing::ValuesIn(errorCases), CaseName());

} // namespace
