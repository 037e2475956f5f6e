// Files as other programs write them: samples kept in tests/data/contacts (hand-made after the RFCs' own examples
// and the layouts of common exports, and ones written by Debian's abook and python3-vobject), and, where those two are
// installed, files they write now and files of ours they read.
#include "core/ContactFile.h"
#include "core/ContactImport.h"
#include "core/ListExport.h"
#include "support/core/CaseName.h"
#include "support/core/ContactEntries.h"
#include "support/core/TableRows.h"
#include "support/core/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dialdex;
using testsupport::CaseName;
using testsupport::contactSamplesFolder;
using testsupport::entriesOf;
using testsupport::rowsOf;
using testsupport::tableFromRows;
using testsupport::TempProgramFolder;

namespace {

std::string sample(const std::string& name) {
    return contactSamplesFolder() + "/" + name;
}

// Runs the program with HOME in folder (so no settings of the user's are read), its output and errors to
// folder/output; gives its exit status, or -1 when it did not run.
int run(const std::vector<std::string>& args, const TempProgramFolder& folder) {
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        ::setenv("HOME", folder.path().c_str(), 1);
        const int out = ::open(folder.filePath("output").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(out, 2);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool installed(const char* program) {
    return ::access(program, X_OK) == 0;
}

bool vobjectInstalled(const TempProgramFolder& folder) {
    return installed("/usr/bin/python3") && run({"/usr/bin/python3", "-c", "import vobject"}, folder) == 0;
}

std::vector<std::string> fileLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct SampleCase {
    const char* name;
    const char* file;
    std::vector<std::string> entries;
};

class Samples : public testing::TestWithParam<SampleCase> {};

TEST_P(Samples, GiveTheirEntries) {
    EXPECT_EQ(entriesOf(readContactFile(sample(GetParam().file))), GetParam().entries);
}

const SampleCase sampleCases[] = {
    {"abook vCard",
     "abook.vcf",
     {"Name=Ann M\xC3\xBCller|Phone (home)=+49 221 123456|Phone (work)=0221 98765|Phone (cell)=0171 "
      "5551234|Town=K\xC3\xB6"
      "ln|Email=ann@example.org|Email=ann.m@example.net|Note=Met at the fair, \"twice\"; nice",
      "Name=Bob, Jr. Smith|Phone (home)=(555) 010-2000", "Name=Cleo|Email=cleo@example.com"}},
    {"abook CSV without titles",
     "abook.csv",
     {"Name=Ann M\xC3\xBCller|Email=ann@example.org,ann.m@example.net|Phone=+49 221 123456|Column 4=Met at the fair, "
      "\"twice\"; nice|Column 5=annie",
      "Name=Bob, Jr. Smith|Phone=(555) 010-2000", "Name=Cleo|Email=cleo@example.com"}},
    {"abook Palm CSV",
     "abook-palm.csv",
     {"Name=M\xC3\xBCller|Column 2=Ann|Phone=0221 98765|Phone 2=+49 221 123456|Column 8=0171 5551234|Email=ann@"
      "example.org,ann.m@example.net|Column 10=Hauptstra\xC3\x9F"
      "e 5|Column 11=K\xC3\xB6ln|Column 13=50667|Column 14=Germany|Column 15=annie|Column "
      "16=http://example.org/|Column "
      "19=Met at the fair, \"twice\"; nice|Column 20=0|Column 21=abook",
      "Name=Jr. Smith|Column 2=Bob,|Phone 2=(555) 010-2000|Column 20=0|Column 21=abook",
      "Name=Cleo|Column 8=cleo@example.com|Column 19=0|Column 20=abook"}},
    {"python3-vobject vCard 3.0",
     "vobject-3.0.vcf",
     {"Name=Ann M\xC3\xBCller, the 2nd; with a name so long that the line must be folded somewhere \xC3\xB6|Phone "
      "(cell)=0171 5551234|Phone (Summer house)=0221 98765|Phone (home)=+49 221 "
      "123456|Town=K\xC3\xB6ln|Organization=Acme; "
      "Inc, Sales|Email=ann@example.org|Tab=Friends|Note=Line one Line two, with a comma; a semicolon and a \\ "
      "backslash",
      "Name=Bob|Phone (work fax)=(555) 010-2000", "Name=Clea Cleo|Email=cleo@example.com"}},
    {"phone vCard 2.1 in quoted-printable",
     "android-2.1.vcf",
     {"Name=Ann M\xC3\xBCller von der Lindenstra\xC3\x9F"
      "e|Phone (cell)=+49 171 5551234|Phone (home)=0221-123456|Phone (work fax)=0221 "
      "98765|Town=K\xC3\xB6ln|Organization="
      "Acme|Email=ann@example.org|Note=Line one Line two",
      "Name=J\xC3\xBCrgen K\xC3\xB6nig|Phone=+49 30 1234567"}},
    {"grouped vCard 3.0 with labels",
     "apple-3.0.vcf",
     {"Name=Bob Smith|Phone (cell)=+1 (555) 010-2000|Phone (work)=+1 555 010 3000|Phone (Boat)=+1 555 010 "
      "4000|Town=Springfield|Organization=Smith & Sons|Email=bob@example.com|Tab=Family|Note=Call after 6, not "
      "before."}},
    {"the examples of RFC 2426",
     "rfc2426-3.0.vcf",
     {"Name=Frank Dawson|Phone (msg work)=+1-919-676-9515|Phone (fax work)=+1-919-676-9564|Town=Raleigh|Organization="
      "Lotus Development Corporation|Email=Frank_Dawson@Lotus.com|Email=fdawson@earthlink.net",
      "Name=Tim Howes|Phone (msg work)=+1-415-937-3419|Phone (fax work)=+1-415-528-4164|Town=Mountain "
      "View|Organization=Netscape Communications Corp.|Email=howes@netscape.com"}},
    {"RFC 6350's example and its odd cases",
     "rfc6350-4.0.vcf",
     {"Name=Simon Perreault|Phone (work)=+1-418-656-9254 ext. 102|Phone (work cell video text)=+1-418-262-6501|Town="
      "Quebec|Organization=Viagenie|Email=simon.perreault@viagenie.ca",
      "Name=\xE4\xBD\x90\xE8\x97\xA4 \xE8\x8A\xB1\xE5\xAD\x90|Phone (cell)=+81-90-1234-5678|Phone (home)=+81-3-1234-"
      "5678|Town=Chiyoda-ku|Tab=\xC3\x84rzte",
      "Name=The Doe family"}},
    {"mail program CSV",
     "thunderbird.csv",
     {"First Name=Ann|Last Name=M\xC3\xBCller|Display Name=Ann M\xC3\xBCller|Nickname=annie|Primary Email=ann@example."
      "org|Work Phone=0221 98765|Home Phone=+49 221 123456|Mobile Number=0171 5551234|Home Address=Hauptstra\xC3\x9F"
      "e 5|Home City=K\xC3\xB6ln|Home ZipCode=50667|Home Country=Germany|Notes=Met at the fair, \"twice\"",
      "First Name=Bob|Last Name=Smith|Display Name=Smith, Bob|Primary Email=bob@example.com|Work Phone=(555) "
      "010-3000|Work City=Springfield|Job Title=Boss|Organization=Smith & Sons"}},
    {"online address book CSV with a byte order mark",
     "google.csv",
     {"Name=Ann M\xC3\xBCller|Given Name=Ann|Family Name=M\xC3\xBCller|Notes=First line second line|Group Membership=* "
      "myContacts|E-mail 1 - Type=* Home|E-mail 1 - Value=ann@example.org|Phone 1 - Type=Mobile|Phone 1 - Value=+49 "
      "171 "
      "5551234|Phone 2 - Type=Home|Phone 2 - Value=+49 221 123456|Address 1 - City=K\xC3\xB6ln",
      "Name=Bob Smith|Given Name=Bob|Family Name=Smith|Group Membership=* myContacts|Phone 1 - Type=Work|Phone 1 - "
      "Value=(555) 010-3000"}},
    {"Windows-1252 CSV",
     "outlook-1252.csv",
     {"First Name=J\xC3\xBCrgen|Last Name=K\xC3\xB6nig|Company=B\xC3\xA4"
      "ckerei K\xC3\xB6nig|Business Phone=0221 555|Mobile Phone=0171 777|Home "
      "City=K\xC3\xB6ln|Categories=Kunden|Notes=Br"
      "\xC3\xB6tchen f\xC3\xBCr 2 \xE2\x82\xAC"}},
};
INSTANTIATE_TEST_SUITE_P(Files, Samples, testing::ValuesIn(sampleCases), CaseName());

struct ListCase {
    const char* name;
    const char* file;
    std::vector<std::string> rows;
};

class SampleImports : public testing::TestWithParam<ListCase> {};

TEST_P(SampleImports, GiveTheRowsOfAPhoneList) {
    PhoneTable table = tableFromRows({"Name|Phone|Town|Tab"});
    const ContactList contacts = readContactFile(sample(GetParam().file));
    applyImport(table, planImport(table, {}, 1, contacts, defaultChoice(contacts, listTitles(table, {}), 1)));
    EXPECT_EQ(rowsOf(table), GetParam().rows);
}

const ListCase listCases[] = {
    {"phone vCard",
     "android-2.1.vcf",
     {"Name|Phone|Town|Tab|Organization|Email|Note|Phone type",
      "Ann M\xC3\xBCller von der Lindenstra\xC3\x9F"
      "e|+49 171 5551234|K\xC3\xB6ln||Acme|ann@example.org|Line one Line two|cell",
      "Ann M\xC3\xBCller von der Lindenstra\xC3\x9F"
      "e|0221-123456|K\xC3\xB6ln||Acme|ann@example.org|Line one Line two|home",
      "Ann M\xC3\xBCller von der Lindenstra\xC3\x9F"
      "e|0221 98765|K\xC3\xB6ln||Acme|ann@example.org|Line one Line two|work fax",
      "J\xC3\xBCrgen K\xC3\xB6nig|+49 30 1234567||||||"}},
    {"Windows-1252 CSV",
     "outlook-1252.csv",
     {"Name|Phone|Town|Tab|Company|Notes|Phone type",
      "J\xC3\xBCrgen K\xC3\xB6nig|0221 555|K\xC3\xB6ln|Kunden|B\xC3\xA4"
      "ckerei K\xC3\xB6nig|Br\xC3\xB6tchen f\xC3\xBCr 2 \xE2\x82\xAC|business",
      "J\xC3\xBCrgen K\xC3\xB6nig|0171 777|K\xC3\xB6ln|Kunden|B\xC3\xA4"
      "ckerei K\xC3\xB6nig|Br\xC3\xB6tchen f\xC3\xBCr 2 \xE2\x82\xAC|mobile"}},
};
INSTANTIATE_TEST_SUITE_P(Files, SampleImports, testing::ValuesIn(listCases), CaseName());

TEST(DebianPrograms, AbookWritesFilesAsTheSamplesHoldThem) {
    if (!installed("/usr/bin/abook"))
        GTEST_SKIP() << "abook is not installed (Debian package abook): only the samples it wrote before are read";
    TempProgramFolder folder;
    const struct {
        const char* format;
        const char* sample;
    } outputs[] = {{"vcard", "abook.vcf"}, {"csv", "abook.csv"}, {"palmcsv", "abook-palm.csv"}};
    for (const auto& output : outputs) {
        const std::string written = folder.filePath(output.sample);
        ASSERT_EQ(run({"/usr/bin/abook", "--convert", "--informat", "abook", "--infile", sample("abook.addressbook"),
                       "--outformat", output.format, "--outfile", written},
                      folder),
                  0)
            << folder.readFile("output");
        EXPECT_EQ(entriesOf(readContactFile(written)), entriesOf(readContactFile(sample(output.sample))))
            << output.format;
    }
}

TEST(DebianPrograms, VobjectWritesFilesAsTheSampleHoldsThem) {
    TempProgramFolder folder;
    if (!vobjectInstalled(folder))
        GTEST_SKIP() << "python3-vobject is not installed (Debian package python3-vobject): only the sample it wrote "
                        "before is read";
    const std::string written = folder.filePath("cards.vcf");
    ASSERT_EQ(run({"/usr/bin/python3", sample("vobject_cards.py"), written}, folder), 0) << folder.readFile("output");
    EXPECT_EQ(entriesOf(readContactFile(written)), entriesOf(readContactFile(sample("vobject-3.0.vcf"))));
}

TEST(DebianPrograms, VobjectReadsWhatIsExported) {
    TempProgramFolder folder;
    if (!vobjectInstalled(folder))
        GTEST_SKIP() << "python3-vobject is not installed (Debian package python3-vobject)";
    const PhoneTable table = tableFromRows({
        "Name|Phone|Town|Tab|Phone (work fax)|Note|Birthday",
        "Ann M\xC3\xBCller, the 2nd|0171 1|K\xF6ln|Friends, old|0221 2|one;two\\three and a long note that must be "
        "folded at least once|12 May",
        "Bob|0228 3|||||",
    });
    exportVCardFile(ListRows(table), 1, folder.filePath("export.vcf"));
    ASSERT_EQ(
        run({"/usr/bin/python3", sample("vobject_read.py"), folder.filePath("export.vcf"), folder.filePath("read.txt")},
            folder),
        0)
        << folder.readFile("output");
    EXPECT_EQ(fileLines(folder.filePath("read.txt")),
              (std::vector<std::string>{
                  "FN=Ann M\xC3\xBCller, the 2nd | TEL=0171 1 | TEL;TYPE=work,fax=0221 2 | ADR=K\xC3\xB6ln | "
                  "CATEGORIES=Friends, old | NOTE=one;two\\three and a long note that must be folded at least once | "
                  "X-DIALDEX-COLUMN;X-TITLE=Birthday=12 May",
                  "FN=Bob | TEL=0228 3"}));
}

} // namespace
