#include "core/ClipboardText.h"
#include "core/DialdexError.h"
#include "core/PhoneTable.h"
#include "support/core/CaseName.h"
#include "support/core/CountingObserver.h"
#include "support/core/TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace dialdex;
using namespace std::string_literals;
using testsupport::CaseName;
using testsupport::tableFromRows;

namespace {

// A 6 x 6 table with "o" in every cell, so a paste shows exactly which cells it touched.
PhoneTable filledTable() {
    PhoneTable t;
    t.SetColCount(6);
    t.SetRowCount(6);
    for (int32_t r = 0; r < 6; ++r)
        for (int32_t c = 0; c < 6; ++c)
            t.SetCellText(c, r, "o");
    return t;
}

std::string repeated(const std::string& unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

struct SelectionCase {
    const char* name;
    GridRect rect;
    std::string text;
};

const SelectionCase SelectionCases[] = {
    {"one cell", {1, 2, 1, 2}, "Oslo"},
    {"column: title and entries, no final break", {0, 0, 0, 2}, "Name\r\nAnn\r\nBob"},
    {"row: cells joined by TAB", {0, 1, 2, 1}, "Ann\tRome\t55"},
    {"block", {1, 1, 2, 2}, "Rome\t55\r\nOslo\t"},
    {"empty cells keep their separators", {2, 2, 3, 3}, "\t\r\n\t"},
    {"rectangle given the other way round", {2, 2, 1, 1}, "Rome\t55\r\nOslo\t"},
};

class SelectionText : public testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionText, JoinsCellsByTabAndRowsByLineBreak) {
    const SelectionCase& c = GetParam();
    PhoneTable t = tableFromRows({"Name|Town|Phone|Fax", "Ann|Rome|55|", "Bob|Oslo||", "||"});
    EXPECT_EQ(dialdex::selectionText(t, c.rect), c.text);
}

INSTANTIATE_TEST_SUITE_P(, SelectionText, testing::ValuesIn(SelectionCases), CaseName());

TEST(ClipboardText, LargeSelectionIsWhole) {
    PhoneTable t;
    t.SetRowCount(300);
    const std::string cell(255, 'x');
    for (int32_t r = 0; r < 300; ++r)
        t.SetCellText(0, r, cell);
    const std::string text = dialdex::selectionText(t, {0, 0, 0, 299});
    ASSERT_EQ(text.size(), size_t(300 * 255 + 299 * 2));
    EXPECT_EQ(text.substr(text.size() - 257), "\r\n" + cell);
}

TEST(ClipboardText, SelectionTextPassesEveryCellThroughTheConversion) {
    const PhoneTable t = tableFromRows({"Name|Town", "Ann|Rome", "Bob|"});
    const auto bracketed = [](std::string_view cell) { return "[" + std::string(cell) + "]"; };
    EXPECT_EQ(dialdex::selectionText(t, {0, 1, 1, 2}, bracketed), "[Ann]\t[Rome]\r\n[Bob]\t[]");
}

struct PasteCase {
    const char* name;
    GridCoord start;
    std::string text;
    std::vector<std::string> changed; // "col,row=text" for every cell that no longer holds "o"
    int32_t colCount;
    int32_t rowCount;
};

const PasteCase PasteCases[] = {
    {"one line, final break", {2, 3}, "a\tb\r\n", {"2,3=a", "3,3=b"}, 6, 6},
    {"two lines", {1, 1}, "a\tb\r\nc\td", {"1,1=a", "2,1=b", "1,2=c", "2,2=d"}, 6, 6},
    {"final break starts no line", {0, 1}, "a\r\nb\r\n", {"0,1=a", "0,2=b"}, 6, 6},
    {"empty line inside empties its cell", {0, 1}, "a\r\n\r\nb", {"0,1=a", "0,2=", "0,3=b"}, 6, 6},
    {"empty pieces empty their cells", {0, 1}, "a\t\tb", {"0,1=a", "1,1=", "2,1=b"}, 6, 6},
    {"CR alone ends a line", {0, 1}, "x\rYz\rQ", {"0,1=x", "0,2=Yz", "0,3=Q"}, 6, 6},
    {"CR then CR LF holds an empty line", {0, 1}, "x\r\r\nz", {"0,1=x", "0,2=", "0,3=z"}, 6, 6},
    {"LF alone ends a line", {0, 1}, "x\ny", {"0,1=x", "0,2=y"}, 6, 6},
    {"LF after CR LF is an empty line", {0, 1}, "x\r\n\ny", {"0,1=x", "0,2=", "0,3=y"}, 6, 6},
    {"NUL ends the text", {0, 1}, "a\0b\tc"s, {"0,1=a"}, 6, 6},
    {"empty text empties the start cell", {3, 4}, "", {"3,4="}, 6, 6},
    {"grows right", {4, 1}, "p\tq\tr", {"4,1=p", "5,1=q", "6,1=r", "6,0=", "6,2=", "6,3=", "6,4=", "6,5="}, 7, 6},
    {"grows down one row per line",
     {1, 4},
     "a\r\nb\r\nc\r\nd",
     {"1,4=a", "1,5=b", "1,6=c", "1,7=d",
      "0,6=", "2,6=", "3,6=", "4,6=", "5,6=", "0,7=", "2,7=", "3,7=", "4,7=", "5,7="},
     6,
     8},
};

class Paste : public testing::TestWithParam<PasteCase> {};

TEST_P(Paste, FillsCellsFromTheStartCell) {
    const PasteCase& c = GetParam();
    PhoneTable t = filledTable();
    dialdex::pasteText(t, c.start, c.text);
    EXPECT_EQ(t.ColCount(), c.colCount);
    EXPECT_EQ(t.RowCount(), c.rowCount);
    std::vector<std::string> actual;
    for (int32_t r = 0; r < t.RowCount(); ++r)
        for (int32_t col = 0; col < t.ColCount(); ++col)
            if (t.CellText(col, r) != "o")
                actual.push_back(std::to_string(col) + "," + std::to_string(r) + "=" + t.CellText(col, r));
    std::vector<std::string> changed = c.changed;
    std::sort(actual.begin(), actual.end());
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(actual, changed);
}

INSTANTIATE_TEST_SUITE_P(, Paste, testing::ValuesIn(PasteCases), CaseName());

struct LineEndCase {
    const char* name;
    std::string text;
};

// The same two rows as the desktop's programs put them on the clipboard.
const LineEndCase LineEndCases[] = {
    {"CR LF", "a\tb\r\nc\td"},
    {"CR LF, final break", "a\tb\r\nc\td\r\n"},
    {"CR", "a\tb\rc\td"},
    {"CR, final break", "a\tb\rc\td\r"},
    {"LF, as a browser copies a table", "a\tb\nc\td"},
    {"LF after every row, as a spreadsheet copies", "a\tb\nc\td\n"},
    {"mixed", "a\tb\nc\td\r\n"},
    {"mixed the other way", "a\tb\r\nc\td\n"},
};

class PasteLineEnds : public testing::TestWithParam<LineEndCase> {};

TEST_P(PasteLineEnds, GiveTheSameCells) {
    PhoneTable t = filledTable();
    EXPECT_EQ(dialdex::pasteText(t, {1, 2}, GetParam().text), 0u);
    EXPECT_EQ(t.CellText(1, 2), "a");
    EXPECT_EQ(t.CellText(2, 2), "b");
    EXPECT_EQ(t.CellText(1, 3), "c");
    EXPECT_EQ(t.CellText(2, 3), "d");
    // Nothing else changed, and no row was added for a final break.
    EXPECT_EQ(t.CellText(1, 4), "o");
    EXPECT_EQ(t.RowCount(), 6);
    EXPECT_EQ(t.ColCount(), 6);
}

INSTANTIATE_TEST_SUITE_P(, PasteLineEnds, testing::ValuesIn(LineEndCases), CaseName());

TEST(ClipboardText, PasteCountsTheShortenedPieces) {
    PhoneTable t;
    const std::string longPiece(300, 'L');
    EXPECT_EQ(dialdex::pasteText(t, {0, 0}, longPiece + "\t" + std::string(255, 'x') + "\n" + longPiece + "\tok"), 2u);
    EXPECT_EQ(t.CellText(0, 1), std::string(255, 'L'));
    EXPECT_EQ(t.CellText(1, 0), std::string(255, 'x'));
}

struct CutCase {
    const char* name;
    std::string piece;
    size_t kept;
};

const CutCase CutCases[] = {
    {"ASCII", repeated("L", 300), 255},
    {"exactly 255 bytes", repeated("L", 255), 255},
    {"two-byte letters: the one across the cut goes", repeated("\xC3\xA9", 200), 254},
    {"three-byte signs ending at the cut", repeated("\xE2\x82\xAC", 100), 255},
    {"three-byte sign across the cut", "L" + repeated("\xE2\x82\xAC", 100), 253},
    {"four-byte sign across the cut", "LL" + repeated("\xF0\x9F\x93\x9E", 70), 254},
    // Bytes that are no UTF-8 (an old list's Windows-1252) are cut at 255 as they are.
    {"Windows-1252 letters", repeated("\xE9", 300), 255},
    {"run of continuation bytes", repeated("\xA0", 300), 255},
};

class PasteCut : public testing::TestWithParam<CutCase> {};

TEST_P(PasteCut, CutsPiecesTo255Bytes) {
    const CutCase& c = GetParam();
    PhoneTable t;
    dialdex::pasteText(t, {0, 1}, c.piece + "\tshort");
    EXPECT_EQ(t.CellText(0, 1), c.piece.substr(0, c.kept));
    EXPECT_EQ(t.CellText(1, 1), "short");
}

INSTANTIATE_TEST_SUITE_P(, PasteCut, testing::ValuesIn(CutCases), CaseName());

TEST(ClipboardText, PasteIsOneRedraw) {
    PhoneTable t = filledTable();
    testsupport::CountingObserver observer;
    t.addObserver(&observer);
    dialdex::pasteText(t, {0, 0}, "a\tb\r\nc\td\r\ne\tf\tg\th\ti\tj\tk");
    EXPECT_EQ(observer.cells, 0);
    EXPECT_EQ(observer.structures, 1);
}

TEST(ClipboardText, PasteAtNegativeCellFails) {
    PhoneTable t = filledTable();
    EXPECT_THROW(dialdex::pasteText(t, {-1, 0}, "a"), DialdexError);
    EXPECT_EQ(t.CellText(0, 0), "o");
}

TEST(ClipboardText, CopyThenPasteGivesTheSameCells) {
    const PhoneTable source = tableFromRows({"Name|Town|Phone", "Ann|Rome|55", "Bob||6\x0b6", "|Oslo|"});
    PhoneTable target;
    dialdex::pasteText(target, {0, 0}, dialdex::selectionText(source, {0, 0, 2, 3}));
    EXPECT_EQ(testsupport::rowsOf(target), testsupport::rowsOf(source));
}

TEST(ClipboardText, ClearSelectionEmptiesTheCellsInsideTheTable) {
    PhoneTable t = filledTable();
    dialdex::clearSelection(t, {4, 3, 7, 9}); // reaches past the table
    std::vector<std::string> cleared;
    for (int32_t r = 0; r < t.RowCount(); ++r)
        for (int32_t c = 0; c < t.ColCount(); ++c)
            if (t.CellText(c, r).empty())
                cleared.push_back(std::to_string(c) + "," + std::to_string(r));
    EXPECT_EQ(cleared, (std::vector<std::string>{"4,3", "5,3", "4,4", "5,4", "4,5", "5,5"}));
    EXPECT_EQ(t.ColCount(), 6);
    EXPECT_EQ(t.RowCount(), 6);
}

} // namespace
