#include "core/CsvFile.h"
#include "core/DialdexError.h"
#include "core/PhoneTable.h"
#include "core/ReadBack.h"
#include "core/WriteError.h"
#include "support/core/CaseName.h"
#include "support/core/TableRows.h"
#include "support/core/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dialdex;
using testsupport::CaseName;
using testsupport::tableFromRows;

namespace {

// "col,row=text" for every cell that reads back differently.
std::vector<std::string> shown(const std::vector<ReadBackCell>& cells) {
    std::vector<std::string> out;
    for (const ReadBackCell& cell : cells)
        out.push_back(std::to_string(cell.col) + "," + std::to_string(cell.row) + "=" + cell.readBack);
    return out;
}

// The same, found the long way: the whole table written and read back.
std::vector<std::string> fullRoundTrip(const PhoneTable& table) {
    PhoneTable back;
    readCsvText(back, csvText(table));
    std::vector<std::string> out;
    for (int32_t r = 0; r < table.RowCount(); ++r)
        for (int32_t c = 0; c < table.ColCount(); ++c)
            if (back.CellText(c, r) != table.CellText(c, r))
                out.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + back.CellText(c, r));
    return out;
}

struct RoundTripCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::string> changed;
};

const std::string Long255 = std::string(127, 'a') + "," + std::string(127, 'b');

const RoundTripCase RoundTripCases[] = {
    {"a clean list", {"Name|Town|Phone", "Ann|Leeds, West|555 0134", "Bob||555 0188"}, {}},
    {"255 bytes with a comma", {"Name|Note", Long255 + "|" + Long255}, {}},
    {"bytes of every kind but the four", {"Name|Note", "\x01\t\x7f\xff|\xc3\xa9 \x1b"}, {}},
    {"quote with a comma",
     {"Name|Town|Phone", "Zo\xc3\xab \"Q\", ok|Leeds|555 0134"},
     {"0,1=Zo\xc3\xab ", "1,1= ok\"", "2,1=Leeds"}},
    {"quotes in the last column", {"Name|Note", "Ann|say \"hi\"", "Bob|\"\"x\"\""}, {"1,1=say \"hi", "1,2=\"x\""}},
    {"leading quote in a middle column", {"Name|Town|Phone", "\"Ann|Leeds|555"}, {"0,1="}},
    {"255 bytes starting with a quote", {"Name|Note", "\"" + std::string(254, 'x') + "|y"}, {"0,1="}},
    {"a quote in a title", {"Na\"me|Phone", "Ann|555"}, {}},
};

class ReadBackRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(ReadBackRoundTrip, FindsWhatTheFileGivesBack) {
    const RoundTripCase& c = GetParam();
    const PhoneTable table = tableFromRows(c.rows);
    const ReadBackReport report = checkReadBack(table, 100);
    EXPECT_EQ(shown(report.first), c.changed);
    EXPECT_EQ(report.changedCells, c.changed.size());
    EXPECT_EQ(report.clean(), c.changed.empty());
    EXPECT_FALSE(report.rowsSplit);
    EXPECT_EQ(report.endsAtRow, -1);
    // Looking only at the rows that may change finds what the whole file gives back.
    EXPECT_EQ(shown(report.first), fullRoundTrip(table));
}

INSTANTIATE_TEST_SUITE_P(, ReadBackRoundTrip, testing::ValuesIn(RoundTripCases), CaseName());

TEST(ReadBack, LineBreakInACellSplitsItsRow) {
    // The file ends its lines in CR LF, so a lone LF stays in its cell; a CR ends the line.
    const PhoneTable table = tableFromRows({"Name|Note", "Ann|first\nsecond", "Bob|x\r"});
    const ReadBackReport report = checkReadBack(table);
    EXPECT_TRUE(report.rowsSplit);
    EXPECT_EQ(shown(report.first), (std::vector<std::string>{"1,2=x"}));
    EXPECT_EQ(report.endsAtRow, -1);
    EXPECT_FALSE(report.clean());
}

TEST(ReadBack, CtrlZInACellEndsTheListThere) {
    const PhoneTable table = tableFromRows({"Name|Note",
                                            "Ann|a\x1A"
                                            "b",
                                            "Bob|c\x1A"});
    const ReadBackReport report = checkReadBack(table);
    EXPECT_EQ(report.endsAtRow, 1);
    EXPECT_EQ(shown(report.first), (std::vector<std::string>{"1,1=a", "1,2=c"}));
    EXPECT_FALSE(report.rowsSplit);
}

TEST(ReadBack, GivesTheFirstFewAndCountsThemAll) {
    std::vector<std::string> rows{"Name|Note"};
    for (int i = 0; i < 7; ++i)
        rows.push_back("n" + std::to_string(i) + "|\"q\"");
    const ReadBackReport report = checkReadBack(tableFromRows(rows), 5);
    EXPECT_EQ(report.changedCells, 7u);
    ASSERT_EQ(report.first.size(), 5u);
    EXPECT_EQ(report.first.front().row, 1);
    EXPECT_EQ(report.first.back().row, 5);
    EXPECT_EQ(report.first.front().readBack, "q");
}

TEST(ReadBack, CellHoldingCrLfSplitsItsRow) {
    const PhoneTable table = tableFromRows({"Name|Note", "Ann|one\r\ntwo", "Bob|x"});
    const ReadBackReport report = checkReadBack(table);
    EXPECT_TRUE(report.rowsSplit);
    EXPECT_EQ(shown(report.first), (std::vector<std::string>{"1,1=one"}));
}

TEST(ReadBack, LineFeedsInCellsReadBackWhole) {
    const PhoneTable table = tableFromRows({"Name|Note", "Ann|first\nsecond", "Bob|\n", "\nCid|x\n\n"});
    const ReadBackReport report = checkReadBack(table);
    EXPECT_TRUE(report.clean());
    EXPECT_TRUE(fullRoundTrip(table).empty());
}

struct StartCase {
    const char* name;
    std::vector<std::string> rows;
    bool byteOrderMark;
    std::vector<std::string> changed;
    bool readsAsUtf16;
};

const StartCase StartCases[] = {
    {"a first title that begins with a byte order mark, in a file without one",
     {"\xEF\xBB\xBFName|Phone", "Ann|555"},
     false,
     {"0,0=Name"},
     false},
    {"the same in a file with its own mark", {"\xEF\xBB\xBFName|Phone", "Ann|555"}, true, {}, false},
    {"a plain list in a file with a mark", {"Name|Phone", "Ann|555"}, true, {}, false},
    {"a first title that begins like UTF-16", {"\xFF\xFEName|Phone", "Ann|555"}, false, {}, true},
    {"first cells of NUL pairs", {std::string("a\0b\0c\0d\0e\0", 10) + "|x", "Ann|555"}, false, {}, true},
};

class ReadBackStart : public testing::TestWithParam<StartCase> {};

TEST_P(ReadBackStart, SeesWhatTheFirstBytesWillTellTheReader) {
    const StartCase& c = GetParam();
    const PhoneTable table = tableFromRows(c.rows);
    CsvFileForm form;
    form.byteOrderMark = c.byteOrderMark;
    const ReadBackReport report = checkReadBack(table, 5, form);
    EXPECT_EQ(shown(report.first), c.changed);
    EXPECT_EQ(report.readsAsUtf16, c.readsAsUtf16);
    EXPECT_EQ(report.clean(), c.changed.empty() && !c.readsAsUtf16);

    // What the file itself gives when it is read.
    testsupport::TempProgramFolder folder;
    WriteCsvFile(table, folder.phoneListPath(), form);
    PhoneTable back;
    try {
        ReadCsvFile(back, folder.phoneListPath());
        EXPECT_FALSE(c.readsAsUtf16);
        EXPECT_EQ(back.CellText(0, 0) == table.CellText(0, 0), c.changed.empty());
    } catch (const DialdexError&) {
        EXPECT_TRUE(c.readsAsUtf16);
    }
}

INSTANTIATE_TEST_SUITE_P(, ReadBackStart, testing::ValuesIn(StartCases), CaseName());

TEST(ReadBack, SaveAndCheckTogether) {
    testsupport::TempProgramFolder folder;
    const PhoneTable table = tableFromRows({"Name|Note", "Ann|say \"hi\"", "Bob|x"});
    const ReadBackReport report = writeAndCheckReadBack(table, folder.phoneListPath());
    EXPECT_EQ(shown(report.first), (std::vector<std::string>{"1,1=say \"hi"}));
    EXPECT_EQ(folder.readFile("dialdex.csv"), csvText(table));
    EXPECT_THROW(writeAndCheckReadBack(table, folder.filePath("missing/dialdex.csv")), WriteError);
}

TEST(ReadBack, TableBeyondTheLoadLimitsSaysSo) {
    PhoneTable table;
    table.SetColCount(static_cast<int32_t>(MaxListColumns) + 1);
    const ReadBackReport report = checkReadBack(table);
    EXPECT_EQ(report.beyondLimits, "more than 32,766 columns");
    EXPECT_FALSE(report.clean());

    PhoneTable tall;
    tall.SetRowCount(static_cast<int32_t>(MaxListCells / 2) + 1);
    tall.SetColCount(2);
    EXPECT_EQ(checkReadBack(tall).beyondLimits, "more than 16,777,216 cells (rows times columns)");
}

} // namespace
