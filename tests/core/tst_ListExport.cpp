#include "core/ContactFile.h"
#include "core/ContactImport.h"
#include "core/ListExport.h"
#include "core/MasterCopy.h"
#include "core/WriteError.h"
#include "support/core/ContactEntries.h"
#include "support/core/TableRows.h"
#include "support/core/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace dialdex;
using testsupport::entriesOf;
using testsupport::rowsOf;
using testsupport::tableFromRows;
using testsupport::TempProgramFolder;

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
    return lines;
}

TEST(VCardExport, WritesEachColumnAsItsProperty) {
    const PhoneTable table = tableFromRows({
        "Name|Phone|Phone type|Town|Tab|Phone (work fax)|Phone 2|Birthday|Email|Note|Organization",
        "Ann, the 2nd|0171 1|cell|K\xF6ln|Friends, old|0221 2|0221 3|12 May|a@x.org|one;two\\three|Acme",
        "||||||||||",
        "|0228 4|||||||||",
    });
    const std::vector<std::string> expected = {
        "BEGIN:VCARD",
        "VERSION:4.0",
        "FN:Ann\\, the 2nd",
        "TEL;VALUE=text;TYPE=cell:0171 1",
        "TEL;VALUE=text;TYPE=work,fax:0221 2",
        "TEL;VALUE=text:0221 3",
        "ADR:;;;K\xC3\xB6ln;;;",
        "ORG:Acme",
        "EMAIL:a@x.org",
        "CATEGORIES:Friends\\, old",
        "NOTE:one\\;two\\\\three",
        "X-DIALDEX-COLUMN;X-TITLE=\"Birthday\":12 May",
        "END:VCARD",
        "BEGIN:VCARD",
        "VERSION:4.0",
        "FN:",
        "TEL;VALUE=text:0228 4",
        "END:VCARD",
    };
    EXPECT_EQ(linesOf(listVCardText(ListRows(table), -1)), expected);
}

TEST(VCardExport, FoldsLongLinesBetweenCharacters) {
    std::string note = "Note " + std::string(70, 'x');
    for (int i = 0; i < 85; ++i)
        note += "\xC3\xB6";
    const PhoneTable table = tableFromRows({"Name|Phone|Note", "Ann|1|" + note});
    const std::string text = listVCardText(ListRows(table), 1);
    for (const std::string& line : linesOf(text)) {
        EXPECT_LE(line.size(), 75u) << line;
        EXPECT_NE(static_cast<unsigned char>(line[line[0] == ' ' ? 1 : 0]) & 0xC0, 0x80u)
            << "starts inside a character";
    }
    EXPECT_EQ(entriesOf(readContactText(text, "File x")).front(), "Name=Ann|Phone=1|Note=" + note);
}

TEST(VCardExport, ControlCharactersAndQuotesInTitlesAreWrittenSafely) {
    const PhoneTable table = tableFromRows({"Name|A \"b\" ^c", "Ann|line\nbreak\x01"});
    const std::vector<std::string> lines = linesOf(listVCardText(ListRows(table), -1));
    EXPECT_EQ(lines[3], "X-DIALDEX-COLUMN;X-TITLE=\"A ^'b^' ^^c\":line\\nbreak ");
}

TEST(VCardExport, WhatIsWrittenReadsBackAsTheSameRows) {
    const std::vector<std::string> list = {
        "Name|Phone|Town|Tab|Organization|Email|Note|Phone (work)|Remarks",
        "Ann M\xC3\xBCller|0171 1|K\xC3\xB6ln|Friends|Acme, Inc.|a@x.org|says \"hi\"; often|0221 2|a\\b",
        "Bob|0228 3|Bonn|Work|||||",
    };
    const PhoneTable table = tableFromRows(list);
    const ContactList contacts = readContactText(listVCardText(ListRows(table), 1), "File x");
    PhoneTable again = tableFromRows({"Name|Phone|Town|Tab|Organization|Email|Note|Phone (work)|Remarks"});
    ImportChoice choice = defaultChoice(contacts, listTitles(again, {}), 1);
    choice.numbers = NumberLayout::ExtraColumns;
    applyImport(again, planImport(again, {}, 1, contacts, choice));
    EXPECT_EQ(rowsOf(again), list);
}

TEST(CsvExport, WritesRfc4180RecordsInUtf8) {
    const PhoneTable table = tableFromRows({
        "Name|Phone|Notes",
        "Smith, Ann|0171 1|said \"hi\"",
        "||",
        "K\xF6nig|2|two\nlines",
    });
    EXPECT_EQ(listCsvText(ListRows(table)), "Name,Phone,Notes\r\n\"Smith, Ann\",0171 1,\"said \"\"hi\"\"\"\r\n"
                                            "K\xC3\xB6nig,2,\"two\nlines\"\r\n");
}

TEST(CsvExport, WhatIsWrittenReadsBackAsTheSameFields) {
    const PhoneTable table = tableFromRows({"Name|Phone|Notes", "Smith, Ann|0171 1|said \"hi\", twice", "Bob|2|"});
    EXPECT_EQ(entriesOf(readContactText(listCsvText(ListRows(table)), "File x")),
              (std::vector<std::string>{"Name=Smith, Ann|Phone=0171 1|Notes=said \"hi\", twice", "Name=Bob|Phone=2"}));
}

TEST(ListRowsOf, ATableInEditModeOrTheMasterCopy) {
    const PhoneTable editing = tableFromRows({"|1|2", "1|Name|Phone", "2|Ann|1"});
    EXPECT_EQ(listCsvText(ListRows(editing, {1, 1})), "Name,Phone\r\nAnn,1\r\n");
    const PhoneTable shown = tableFromRows({"Name|Phone", "Ann|1", "Bob|2"});
    EXPECT_EQ(listCsvText(ListRows(MasterCopy(shown))), "Name,Phone\r\nAnn,1\r\nBob,2\r\n");
}

TEST(ExportFiles, AreReplacedWholeOrNotAtAll) {
    TempProgramFolder folder;
    const PhoneTable table = tableFromRows({"Name|Phone", "Ann|1"});
    exportCsvFile(ListRows(table), folder.filePath("out.csv"));
    exportVCardFile(ListRows(table), -1, folder.filePath("out.vcf"));
    EXPECT_EQ(folder.readFile("out.csv"), "Name,Phone\r\nAnn,1\r\n");
    EXPECT_EQ(folder.readFile("out.vcf"), listVCardText(ListRows(table), -1));
    const std::string unwritable = folder.filePath("no such folder/out.vcf");
    try {
        exportVCardFile(ListRows(table), -1, unwritable);
        FAIL() << "written";
    } catch (const WriteError& error) {
        EXPECT_EQ(error.what(), "Unable to write to " + unwritable);
    }
}

} // namespace
