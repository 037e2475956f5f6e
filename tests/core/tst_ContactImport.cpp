#include "core/ContactFile.h"
#include "core/ContactImport.h"
#include "core/DialdexError.h"
#include "core/PhoneTable.h"
#include "support/core/CaseName.h"
#include "support/core/CountingObserver.h"
#include "support/core/TableRows.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace dialdex;
using testsupport::CaseName;
using testsupport::rowsOf;
using testsupport::tableFromRows;

namespace {

const std::string annCard = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann M\xC3\xBCller\r\nTEL;TYPE=CELL:0171 1\r\n"
                            "TEL;TYPE=HOME:0221 2\r\nADR:;;;K\xC3\xB6ln;;;\r\nCATEGORIES:Friends,Work\r\nEND:VCARD\r\n";
const std::string bobCard = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bob\r\nTEL:0228 3\r\nEND:VCARD\r\n";
const std::string noNumberCard = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Cleo\r\nEMAIL:c@example.org\r\nEND:VCARD\r\n";
const std::string emptyCard = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:7\r\nEND:VCARD\r\n";

struct ImportCase {
    const char* name;
    std::vector<std::string> list;
    std::string source;
    // Fields (by title) sent elsewhere than the default choice sends them.
    std::map<std::string, std::string> columns;
    NumberLayout numbers;
    std::vector<std::string> result;
    std::string report;
    TableFrame frame = {};
    int32_t phoneColumn = -1;
};

ImportChoice choiceFor(const ContactList& source, const PhoneTable& table, const ImportCase& c) {
    ImportChoice choice = defaultChoice(source, listTitles(table, c.frame), c.phoneColumn);
    for (size_t f = 0; f < source.fields().size(); ++f) {
        const auto changed = c.columns.find(source.fields()[f].title);
        if (changed != c.columns.end())
            choice.columns[f] = changed->second;
    }
    choice.numbers = c.numbers;
    return choice;
}

class Imports : public testing::TestWithParam<ImportCase> {};

TEST_P(Imports, AddTheRowsAndTakeThemBackWhole) {
    const ImportCase& c = GetParam();
    PhoneTable table = tableFromRows(c.list);
    const std::vector<std::string> before = rowsOf(table);
    const ContactList source = readContactText(c.source, "File x");
    const ImportPlan plan = planImport(table, c.frame, c.phoneColumn, source, choiceFor(source, table, c));
    EXPECT_EQ(rowsOf(table), before) << "planning changes nothing";

    testsupport::CountingObserver observer;
    table.addObserver(&observer);
    applyImport(table, plan);
    table.removeObserver(&observer);
    EXPECT_EQ(rowsOf(table), c.result);
    EXPECT_EQ(importReport(plan.counts), c.report);
    EXPECT_LE(observer.structures + observer.cells, 1) << "one change notice at most";

    revertImport(table, plan);
    EXPECT_EQ(rowsOf(table), before);
}

const ImportCase importCases[] = {
    {"a row for each number, with its kind",
     {"Name|Town|Phone|Tab", "Bob|Bonn|0228 9|Work"},
     annCard,
     {},
     NumberLayout::RowPerNumber,
     {"Name|Town|Phone|Tab|Phone type", "Bob|Bonn|0228 9|Work|", "Ann M\xC3\xBCller|K\xC3\xB6ln|0171 1|Friends|cell",
      "Ann M\xC3\xBCller|K\xC3\xB6ln|0221 2|Friends|home"},
     "Imported 1 of 1 entry as 2 rows."},
    {"further numbers in columns named by their kind",
     {"Name|Town|Phone|Tab", "Bob|Bonn|0228 9|Work"},
     annCard,
     {{"Phone type", ""}},
     NumberLayout::ExtraColumns,
     {"Name|Town|Phone|Tab|Phone (home)", "Bob|Bonn|0228 9|Work|",
      "Ann M\xC3\xBCller|K\xC3\xB6ln|0171 1|Friends|0221 2"},
     "Imported 1 of 1 entry as 1 row."},
    {"further numbers of no kind are numbered",
     {"Name|Phone"},
     "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann\r\nTEL:1\r\nTEL:2\r\nTEL:3\r\nEND:VCARD\r\n",
     {},
     NumberLayout::ExtraColumns,
     {"Name|Phone|Phone 2|Phone 3", "Ann|1|2|3"},
     "Imported 1 of 1 entry as 1 row."},
    {"numbers the list holds are left out, whatever their separators",
     {"Name|Phone", "Old|0171/1", "Older|(0228) 3"},
     annCard + bobCard,
     {{"Phone type", ""}},
     NumberLayout::RowPerNumber,
     {"Name|Phone|Town|Tab", "Old|0171/1||", "Older|(0228) 3||", "Ann M\xC3\xBCller|0221 2|K\xC3\xB6ln|Friends"},
     "Imported 1 of 2 entries as 1 row.\nLeft out: 1 entry already in the list, 1 number already in the list."},
    {"the same file again adds nothing",
     {"Name|Phone|Phone (home)", "Ann|0171 1|0221 2"},
     annCard,
     {{"Phone type", ""}, {"Town", ""}, {"Tab", ""}},
     NumberLayout::ExtraColumns,
     {"Name|Phone|Phone (home)", "Ann|0171 1|0221 2"},
     "No entries imported.\nLeft out: 1 entry already in the list."},
    {"entries without a number or without anything are left out",
     {"Name|Phone"},
     bobCard + noNumberCard + emptyCard,
     {},
     NumberLayout::RowPerNumber,
     {"Name|Phone", "Bob|0228 3"},
     "Imported 1 of 3 entries as 1 row.\nLeft out: 1 entry without a phone number, 1 entry with nothing to import."},
    {"no number taken: every entry with a text comes",
     {"Name|Phone"},
     bobCard + noNumberCard,
     {{"Phone", ""}, {"Email", ""}},
     NumberLayout::RowPerNumber,
     {"Name|Phone", "Bob|", "Cleo|"},
     "Imported 2 of 2 entries as 2 rows."},
    {"a new list: its untitled empty column and empty row are used",
     {"", ""},
     bobCard,
     {},
     NumberLayout::RowPerNumber,
     {"Name|Phone", "Bob|0228 3"},
     "Imported 1 of 1 entry as 1 row."},
    {"titles matched without regard to case, but Tab only as written",
     {"NAME|tab|Telephone", "x|y|z"},
     annCard,
     {{"Phone type", ""}},
     NumberLayout::RowPerNumber,
     {"NAME|tab|Telephone|Town|Tab", "x|y|z||", "Ann M\xC3\xBCller||0171 1|K\xC3\xB6ln|Friends",
      "Ann M\xC3\xBCller||0221 2|K\xC3\xB6ln|Friends"},
     "Imported 1 of 1 entry as 2 rows.",
     {},
     2},
    {"CSV name parts joined when no whole name comes",
     {"Name|Phone|Town"},
     "First Name,Last Name,Work Phone,Mobile Number,Home City,Job Title\r\nAnn,M\xC3\xBCller,1,2,K\xC3\xB6ln,\r\n"
     "Bob,,,,,Boss\r\n",
     {{"Phone type", ""}},
     NumberLayout::ExtraColumns,
     {"Name|Phone|Town|Phone (mobile)", "Ann M\xC3\xBCller|1|K\xC3\xB6ln|2"},
     "Imported 1 of 2 entries as 1 row.\nLeft out: 1 entry without a phone number."},
    {"several texts for one column are joined",
     {"Name|Phone|Notes"},
     "Name,Phone,Email,Notes\r\nAnn,1,a@x.org,late\r\n",
     {{"Email", "Notes"}},
     NumberLayout::RowPerNumber,
     {"Name|Phone|Notes", "Ann|1|a@x.org, late"},
     "Imported 1 of 1 entry as 1 row."},
    {"edit mode: the numbering row and column stay as they are",
     {"|1|2", "1|Name|Phone", "2|Bob|5", "3||"},
     annCard,
     {{"Town", ""}, {"Tab", ""}, {"Phone type", ""}},
     NumberLayout::RowPerNumber,
     {"|1|2", "1|Name|Phone", "2|Bob|5", "3|Ann M\xC3\xBCller|0171 1", "|Ann M\xC3\xBCller|0221 2"},
     "Imported 1 of 1 entry as 2 rows.",
     {1, 1}},
    {"a long name cut to a cell",
     {"Name|Phone"},
     "First Name,Last Name,Phone\r\n" + std::string(200, 'a') + "," + std::string(200, 'b') + ",1\r\n",
     {},
     NumberLayout::RowPerNumber,
     {"Name|Phone", std::string(200, 'a') + " " + std::string(54, 'b') + "|1"},
     "Imported 1 of 1 entry as 1 row.\n1 text was cut to 255 bytes."},
};
INSTANTIATE_TEST_SUITE_P(Lists, Imports, testing::ValuesIn(importCases), CaseName());

TEST(ImportLimits, AListThatWouldGrowTooWideIsRefusedAsAWhole) {
    // Every number of its own kind, so each needs a column of its own.
    std::string cards;
    for (int c = 0; c < 4; ++c) {
        cards += "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann\r\n";
        for (int i = 0; i < 9000; ++i)
            cards += "TEL;TYPE=k" + std::to_string(c) + "-" + std::to_string(i) + ":" + std::to_string(c * 10000 + i) +
                     "\r\n";
        cards += "END:VCARD\r\n";
    }
    PhoneTable table = tableFromRows({"Name|Phone"});
    const std::vector<std::string> before = rowsOf(table);
    const ContactList source = readContactText(cards, "File x");
    ImportChoice choice = defaultChoice(source, listTitles(table, {}), -1);
    choice.numbers = NumberLayout::ExtraColumns;
    try {
        planImport(table, {}, -1, source, choice);
        FAIL() << "planned";
    } catch (const DialdexError& error) {
        EXPECT_STREQ(error.what(), "The list would be too big with these entries: more than 32,766 columns");
    }
    EXPECT_EQ(rowsOf(table), before);
}

TEST(DefaultChoice, SendsEachFieldWhereItsTitleSays) {
    const ContactList source =
        readContactText("Display Name,First Name,Mobile,Home City,Work City,Group,Web Page,Fax\r\n"
                        "Ann M,Ann,1,Bonn,Köln,Friends,http://a,\r\n",
                        "File x");
    const ImportChoice choice = defaultChoice(source, {"Tel", "name", "Web page"}, 0);
    EXPECT_EQ(choice.columns,
              (std::vector<std::string>{"name", "", "Tel", "Town", "Work City", "Tab", "Web page", "", "Phone type"}));
    EXPECT_EQ(choice.numbers, NumberLayout::RowPerNumber);
}

TEST(SourceLayouts, NameTheFieldsOfAFile) {
    const auto layout = [](const std::string& text) { return sourceLayout(readContactText(text, "File x")); };
    EXPECT_EQ(layout(bobCard), "vCard");
    EXPECT_EQ(layout(annCard), "vCard");
    const std::string csv = layout("Name,Phone\r\nAnn,1\r\n");
    EXPECT_EQ(csv.size(), 20u);
    EXPECT_EQ(csv.substr(0, 4), "CSV ");
    EXPECT_EQ(layout("NAME , phone\r\nBob,2\r\n"), csv);
    EXPECT_NE(layout("Name,Phone,Town\r\nAnn,1,x\r\n"), csv);
    EXPECT_NE(layout("Phone,Name\r\n1,Ann\r\n"), csv);
}

TEST(RememberedChoice, ComesBackFromItsSettings) {
    const ContactList source = readContactText(annCard, "File x");
    ImportChoice chosen = defaultChoice(source, {"Name", "Phone"}, 1);
    chosen.columns[2] = "Home";
    chosen.columns[3] = "";
    chosen.numbers = NumberLayout::ExtraColumns;
    const std::vector<std::pair<std::string, std::string>> settings = choiceSettings(source, chosen);
    EXPECT_EQ(settings.front(), (std::pair<std::string, std::string>{"Name", "Name"}));
    EXPECT_EQ(settings.back(), (std::pair<std::string, std::string>{"Numbers", "columns"}));
    std::map<std::string, std::string> stored(settings.begin(), settings.end());
    const auto lookup = [&](const std::string& key) -> std::optional<std::string> {
        const auto found = stored.find(key);
        return found == stored.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    const ImportChoice defaults = defaultChoice(source, {}, -1);
    EXPECT_EQ(choiceFromSettings(source, defaults, lookup), chosen);
    // A field the settings do not name keeps what the defaults give it.
    stored.erase("Phone home");
    ImportChoice partly = chosen;
    partly.columns[2] = defaults.columns[2];
    EXPECT_EQ(choiceFromSettings(source, defaults, lookup), partly);
}

TEST(FurtherNumbers, TitlesAndKindsAgree) {
    EXPECT_EQ(furtherNumberTitle("Phone", "work", 1), "Phone (work)");
    EXPECT_EQ(furtherNumberTitle("Phone", "work", 2), "Phone (work) 2");
    EXPECT_EQ(furtherNumberTitle("Phone", "", 3), "Phone 3");
    for (const char* title : {"Phone (work)", "Phone (work) 2", "Phone 3", "Phone (a (b))"})
        EXPECT_TRUE(furtherNumberKind(title, "Phone").has_value()) << title;
    EXPECT_EQ(furtherNumberKind("Phone (home fax) 4", "Phone"), std::optional<std::string>("home fax"));
    EXPECT_EQ(furtherNumberKind("Phone 3", "Phone"), std::optional<std::string>(""));
    for (const char* title : {"Phone", "Phone x", "Phone (work", "Phone (work) x", "Phones (work)", "Tel 2"})
        EXPECT_FALSE(furtherNumberKind(title, "Phone").has_value()) << title;
}

TEST(NumberKeys, IgnoreSeparators) {
    EXPECT_EQ(numberKey("+49 (0)221 / 12-34.5"), "+49022112345");
    EXPECT_EQ(numberKey("1-800-flowers *2#"), "1800FLOWERS*2#");
}

} // namespace
