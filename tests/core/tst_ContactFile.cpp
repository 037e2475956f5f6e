#include "core/ContactFile.h"
#include "core/ContactList.h"
#include "core/DialdexError.h"
#include "support/core/CaseName.h"
#include "support/core/ContactEntries.h"
#include "support/core/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace dialdex;
using testsupport::CaseName;
using testsupport::entriesOf;
using testsupport::fieldTitlesOf;
using testsupport::TempProgramFolder;

namespace {

struct CsvCase {
    const char* name;
    std::string text;
    std::string titles;
    std::vector<std::string> entries;
};

class CsvReading : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvReading, GivesTitledFieldsAndEntries) {
    const ContactList contacts = readContactText(GetParam().text, "File export.csv");
    EXPECT_EQ(contacts.format(), ContactList::Format::Csv);
    EXPECT_EQ(fieldTitlesOf(contacts), GetParam().titles);
    EXPECT_EQ(entriesOf(contacts), GetParam().entries);
}

const CsvCase csvCases[] = {
    {"quotes around separators, doubled quotes and line breaks",
     "Name,Phone,Notes\r\n\"Smith, Ann\",\"0221 1\",\"said \"\"hi\"\"\r\nand left\"\r\nBob,2,\r\n",
     "Name|Phone|Notes",
     {"Name=Smith, Ann|Phone=0221 1|Notes=said \"hi\" and left", "Name=Bob|Phone=2"}},
    {"a byte order mark is no part of the first title",
     "\xEF\xBB\xBFName,Phone\r\nAnn,1\r\n",
     "Name|Phone",
     {"Name=Ann|Phone=1"}},
    {"Windows-1252 turned into UTF-8",
     "Name,Town\r\nAnn,K\xF6ln \x80\r\n",
     "Name|Town",
     {"Name=Ann|Town=K\xC3\xB6ln \xE2\x82\xAC"}},
    {"a byte order mark before Windows-1252 is not believed",
     "\xEF\xBB\xBFName,Town\r\nAnn,K\xF6ln\r\n",
     "Name|Town",
     {"Name=Ann|Town=K\xC3\xB6ln"}},
    {"UTF-8 kept", "Name,Town\nAnn,K\xC3\xB6ln\n", "Name|Town", {"Name=Ann|Town=K\xC3\xB6ln"}},
    {"semicolons where there is no comma", "Name;Phone\r\n\"Ann; B.\";1\r\n", "Name|Phone", {"Name=Ann; B.|Phone=1"}},
    {"tabs where there is no comma", "Name\tPhone\nAnn\t1\n", "Name|Phone", {"Name=Ann|Phone=1"}},
    {"quotes that were never doubled",
     "Name,Notes\r\nAnn,\"Met at the fair, \"twice\"; nice\"\r\n",
     "Name|Notes",
     {"Name=Ann|Notes=Met at the fair, \"twice\"; nice"}},
    {"blanks after a closing quote", "Name,Phone\r\n\"Ann\"  ,1\r\n", "Name|Phone", {"Name=Ann|Phone=1"}},
    {"blank lines, CR and LF line ends", "Name\r\rAnn\n\nBob\r\n\r\n", "Name", {"Name=Ann", "Name=Bob"}},
    {"fewer fields than titles", "Name,Phone,Town\r\nAnn\r\n", "Name|Phone|Town", {"Name=Ann"}},
    {"empty fields beyond the titles", "Name,Phone\r\nAnn,1,,\r\n", "Name|Phone", {"Name=Ann|Phone=1"}},
    {"empty titles named by their place",
     "Name,,Phone\r\nAnn,x,1\r\n",
     "Name|Column 2|Phone",
     {"Name=Ann|Column 2=x|Phone=1"}},
    {"no title line: columns titled by what they hold",
     "\"Ann M\xC3\xBCller\",\"ann@example.org,ann.m@example.net\",\"+49 221 123456\",\"met twice\",\"annie\"\n"
     "\"Bob\",\"\",\"(555) 010-2000\",\"\",\"\"\n",
     "Name|Email|Phone|Column 4|Column 5",
     {"Name=Ann M\xC3\xBCller|Email=ann@example.org,ann.m@example.net|Phone=+49 221 123456|Column 4=met "
      "twice|Column 5=annie",
      "Name=Bob|Phone=(555) 010-2000"}},
    {"UTF-16 with its byte order mark",
     std::string("\xFF\xFEN\0a\0m\0e\0\t\0T\0o\0w\0n\0\n\0A\0\t\0\xF6\0\n\0", 28),
     "Name|Town",
     {"Name=A|Town=\xC3\xB6"}},
    {"Ctrl-Z at the end", "Name\r\nAnn\r\n\x1A", "Name", {"Name=Ann"}},
    {"titles only", "Name,Phone\r\n", "Name|Phone", {}},
};
INSTANTIATE_TEST_SUITE_P(Texts, CsvReading, testing::ValuesIn(csvCases), CaseName());

TEST(CsvFields, RolesAndKindsOfNumberComeFromTheTitles) {
    const ContactList contacts = readContactText(
        "First Name,Last Name,Display Name,Work Phone,Mobile Number,Phone 1 - Type,Home City,Categories,Notes\r\n"
        "Ann,M,Ann M,1,2,Mobile,Bonn,Friends,x\r\n",
        "File x");
    std::vector<FieldRole> roles;
    std::vector<std::string> kinds;
    for (const ContactField& field : contacts.fields()) {
        roles.push_back(field.role);
        kinds.push_back(field.numberType);
    }
    using R = FieldRole;
    EXPECT_EQ(roles, (std::vector<FieldRole>{R::NamePart, R::NamePart, R::Name, R::Phone, R::Phone, R::Other, R::Town,
                                             R::Tab, R::Other, R::NumberType}));
    EXPECT_EQ(kinds[3], "work");
    EXPECT_EQ(kinds[4], "mobile");
    EXPECT_EQ(contacts.fields()[3].key, "Column 4");
}

struct RoleCase {
    const char* name;
    const char* title;
    FieldRole role;
};

class TitleRoles : public testing::TestWithParam<RoleCase> {};

TEST_P(TitleRoles, AreGuessedFromTheWords) {
    EXPECT_EQ(guessFieldRole(GetParam().title), GetParam().role);
}

const RoleCase roleCases[] = {
    {"tab", "Tab", FieldRole::Tab},
    {"group membership", "Group Membership", FieldRole::Tab},
    {"business fax", "Business Fax", FieldRole::Phone},
    {"tel with a dot", "Tel.", FieldRole::Phone},
    {"a phone's type is no number", "Phone 1 - Type", FieldRole::Other},
    {"telephone inside a word is not a phone", "Telephonebook", FieldRole::Other},
    {"city", "Home City", FieldRole::Town},
    {"full name", "Full Name", FieldRole::Name},
    {"surname", "Surname", FieldRole::NamePart},
    {"nickname", "Nickname", FieldRole::Other},
    {"email", "E-mail Address", FieldRole::Other},
};
INSTANTIATE_TEST_SUITE_P(Titles, TitleRoles, testing::ValuesIn(roleCases), CaseName());

TEST(SettingsSafeKey, KeepsPlainTextAndEncodesTheRest) {
    EXPECT_EQ(settingsSafeKey("Phone (cell) 2"), "Phone (cell) 2");
    EXPECT_EQ(settingsSafeKey("a=b;[c]"), "a%3Db%3B%5Bc%5D");
    EXPECT_EQ(settingsSafeKey(" x "), "_x_");
    EXPECT_EQ(settingsSafeKey(std::string(100, 'k')).size(), 64u);
    EXPECT_EQ(settingsSafeKey(std::string(63, 'k') + "="), std::string(63, 'k'));
}

struct ErrorCase {
    const char* name;
    std::string text;
    bool vCardExpected;
    std::string message;
};

class ContactTextErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ContactTextErrors, NameTheFileAndTheLine) {
    try {
        readContactText(GetParam().text, "File /tmp/in.csv", GetParam().vCardExpected);
        FAIL() << "read without an error";
    } catch (const DialdexError& error) {
        EXPECT_EQ(error.what(), GetParam().message);
    }
}

const ErrorCase errorCases[] = {
    {"binary data", std::string("Name\r\nAnn\r\nB\0b\r\n", 15), false,
     "File /tmp/in.csv, line 3: binary data, not text"},
    {"binary data after a line break in quotes", std::string("Name\n\"a\nb\"\n\x01", 12), false,
     "File /tmp/in.csv, line 4: binary data, not text"},
    {"UTF-16 without its byte order mark", std::string("N\0a\0m\0e\0", 8), false,
     "File /tmp/in.csv, line 1: binary data, not text"},
    {"a quoted field not closed", "Name,Notes\r\nAnn,x\r\nBob,\"never\r\nclosed\r\n", false,
     "File /tmp/in.csv, line 3: a field in quotes is not closed"},
    {"more fields than titles", "Name,Phone,Town\r\nAnn,1,Bonn\r\nBob,2,Köln,x\r\n", false,
     "File /tmp/in.csv, line 3: 4 fields, but the title line has 3"},
    {"a line of more fields than a list has columns", "Name\r\n" + std::string(40000, ','), false,
     "File /tmp/in.csv, line 2: more than 32,766 fields"},
    {"an empty file", "", false, "File /tmp/in.csv, line 1: nothing to import: the file is empty"},
    {"only line ends", "\r\n\r\n", false, "File /tmp/in.csv, line 1: nothing to import: the file is empty"},
    {"a vCard file that is not one", "Name,Phone\r\n", true,
     "File /tmp/in.csv, line 1: this is not a vCard file: it does not begin with BEGIN:VCARD"},
};
INSTANTIATE_TEST_SUITE_P(BadInput, ContactTextErrors, testing::ValuesIn(errorCases), CaseName());

TEST(ContactFiles, ReadsAVCardOrACsvFileByWhatItHolds) {
    TempProgramFolder folder;
    folder.writeFile("cards.txt", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEND:VCARD\r\n");
    folder.writeFile("list.vcf.csv", "Name\r\nBob\r\n");
    EXPECT_EQ(readContactFile(folder.filePath("cards.txt")).format(), ContactList::Format::VCard);
    EXPECT_EQ(entriesOf(readContactFile(folder.filePath("list.vcf.csv"))), std::vector<std::string>{"Name=Bob"});
}

TEST(ContactFiles, RefuseWhatTheyCannotReadNamingTheFile) {
    TempProgramFolder folder;
    folder.writeFile("export.VCF", "Name,Phone\r\nAnn,1\r\n");
    ASSERT_TRUE(folder.makeFolder("folder.csv"));
    const std::string pipe = folder.filePath("pipe.csv");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A file of 1 GiB that takes no room on the disk: refused by its size before it is read.
    const std::string huge = folder.filePath("huge.vcf");
    folder.writeFile("huge.vcf", "");
    ASSERT_EQ(::truncate(huge.c_str(), int64_t(1) << 30), 0);

    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {folder.filePath("missing.csv"), "File " + folder.filePath("missing.csv") + " not found"},
        {folder.filePath("folder.csv"), "File " + folder.filePath("folder.csv") + " not found"},
        {pipe, "File " + pipe + " is not a regular file"},
        {huge, "File " + huge + " is too big to import: more than 256 MiB"},
        {folder.filePath("export.VCF"), "File " + folder.filePath("export.VCF") +
                                            ", line 1: this is not a vCard file: it does not begin with BEGIN:VCARD"},
    };
    for (const auto& c : cases) {
        try {
            readContactFile(c.file);
            ADD_FAILURE() << c.file << " was read";
        } catch (const DialdexError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

} // namespace
