#include "core/DialdexError.h"
#include "core/PhoneTable.h"
#include "support/core/CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dialdex;
using testsupport::CaseName;

namespace {

TEST(PhoneTable, StartsInTheDesignedState) {
    PhoneTable t;
    EXPECT_EQ(t.ColCount(), 1);
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.FixedRows(), 1);
    EXPECT_EQ(t.FixedCols(), 0);
    EXPECT_EQ(t.Tag(), 0);
    EXPECT_EQ(t.CellText(0, 0), "");
}

struct FixedCountCase {
    const char* name;
    bool rows;
    int32_t value;
    std::string message;
};

const FixedCountCase FixedCountCases[] = {
    {"negative rows", true, -1, "Grid index out of range"},
    {"rows at count", true, 2, "Fixed row count must be less then row count"},
    {"negative cols", false, -1, "Grid index out of range"},
    {"cols at count", false, 1, "Fixed column count must be less then column count"},
};

class FixedCountError : public testing::TestWithParam<FixedCountCase> {};

TEST_P(FixedCountError, IsRaisedAndChangesNothing) {
    const FixedCountCase& c = GetParam();
    PhoneTable t;
    try {
        c.rows ? t.SetFixedRows(c.value) : t.SetFixedCols(c.value);
        FAIL() << "no error raised";
    } catch (const DialdexError& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(t.FixedRows(), 1);
    EXPECT_EQ(t.FixedCols(), 0);
}

INSTANTIATE_TEST_SUITE_P(, FixedCountError, testing::ValuesIn(FixedCountCases), CaseName());

TEST(PhoneTable, CountsLowerFixedCounts) {
    PhoneTable t;
    t.SetColCount(3);
    t.SetFixedCols(2);
    t.SetColCount(2);
    EXPECT_EQ(t.FixedCols(), 1);
    t.SetRowCount(0);
    EXPECT_EQ(t.RowCount(), 1);
    EXPECT_EQ(t.FixedRows(), 0);
}

TEST(PhoneTable, CellsBeyondCountsKeepText) {
    PhoneTable t;
    t.SetCellText(5, 7, "far");
    EXPECT_EQ(t.ColCount(), 1);
    EXPECT_EQ(t.RowCount(), 2);
    t.SetColCount(6);
    t.SetRowCount(8);
    EXPECT_EQ(t.CellText(5, 7), "far");
    t.SetRowCount(2);
    t.SetRowCount(8);
    EXPECT_EQ(t.CellText(5, 7), "far");
}

TEST(PhoneTable, ForgottenCellsBeyondCountsComeBackEmpty) {
    PhoneTable t;
    t.SetColCount(3);
    t.SetRowCount(4);
    t.SetCellText(2, 1, "kept while hidden");
    t.SetCellText(0, 3, "row beyond");
    t.SetCellText(1, 1, "inside");
    t.SetColCount(2);
    t.SetRowCount(2);
    t.forgetCellsBeyondCounts();
    EXPECT_EQ(t.CellText(1, 1), "inside");
    t.SetColCount(3);
    t.SetRowCount(4);
    EXPECT_EQ(t.CellText(2, 1), "");
    EXPECT_EQ(t.CellText(0, 3), "");
    EXPECT_EQ(t.CellText(1, 1), "inside");
}

TEST(PhoneTable, CellTextIsCutTo255Bytes) {
    PhoneTable t;
    t.SetCellText(0, 1, std::string(300, 'x'));
    EXPECT_EQ(t.CellText(0, 1).size(), size_t(255));
}

TEST(PhoneTable, ClearCellsKeepsCounts) {
    PhoneTable t;
    t.SetColCount(2);
    t.SetCellText(0, 0, "Name");
    t.SetCellText(1, 1, "x");
    t.SetCellText(4, 4, "outside");
    t.ClearCells();
    EXPECT_EQ(t.CellText(0, 0), "");
    EXPECT_EQ(t.CellText(1, 1), "");
    EXPECT_EQ(t.CellText(4, 4), "outside");
    EXPECT_EQ(t.ColCount(), 2);
}

TEST(PhoneTable, SelectionIsOrdered) {
    PhoneTable t;
    t.SetAnchorAndCurrent({3, 9}, {1, 2});
    EXPECT_EQ(t.SelectionRect(), (GridRect{1, 2, 3, 9}));
    t.SetSelectionRect({2, 4, 5, 6});
    EXPECT_EQ(t.Anchor(), (GridCoord{2, 4}));
    EXPECT_EQ(t.Current(), (GridCoord{5, 6}));
}

TEST(PhoneTable, InsertAndRemoveRows) {
    PhoneTable t;
    t.SetRowCount(3);
    for (int r = 0; r < 3; ++r)
        t.SetCellText(0, r, std::to_string(r));
    t.InsertRows(1);
    EXPECT_EQ(t.RowCount(), 4);
    EXPECT_EQ(t.CellText(0, 1), "");
    EXPECT_EQ(t.CellText(0, 2), "1");
    t.RemoveRows(0);
    EXPECT_EQ(t.RowCount(), 3);
    EXPECT_EQ(t.CellText(0, 0), "");
    EXPECT_EQ(t.CellText(0, 2), "2");
}

TEST(PhoneTable, InsertAndRemoveColumns) {
    PhoneTable t;
    t.SetColCount(2);
    t.SetCellText(0, 1, "a");
    t.SetCellText(1, 1, "b");
    t.InsertCol(0);
    EXPECT_EQ(t.ColCount(), 3);
    EXPECT_EQ(t.CellText(1, 1), "a");
    EXPECT_EQ(t.CellText(2, 1), "b");
    t.RemoveCol(1);
    EXPECT_EQ(t.ColCount(), 2);
    EXPECT_EQ(t.CellText(1, 1), "b");
}

// A column inserted with its texts is the column inserted empty and then filled row by row, whatever the rows
// hold: rows with no cells, rows hidden beyond the count, texts past the cell limit, fewer texts than rows.
TEST(PhoneTable, InsertingAColumnWithTextsFillsItLikeSettingEachCell) {
    PhoneTable base;
    base.SetColCount(3);
    base.SetRowCount(7);
    base.SetCellText(0, 0, "Name");
    base.SetCellText(2, 1, "far");
    base.SetCellText(1, 3, "mid");
    base.SetCellText(0, 6, "hidden");
    base.SetRowCount(5); // row 6 is kept, out of sight; rows 2 and 4 have no cells
    const std::vector<std::string> texts{"", "1", "2", std::string(300, 'x'), "4", "5", "6"};
    for (const size_t given : {size_t{0}, size_t{3}, texts.size()}) {
        for (const int32_t index : {0, 1, 3}) {
            const std::vector<std::string> some(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(given));
            PhoneTable filled = base;
            filled.InsertCol(index, some);
            PhoneTable expected = base;
            expected.InsertCol(index);
            for (size_t r = 0; r < some.size() && r < 5; ++r)
                expected.SetCellText(index, static_cast<int32_t>(r), some[r]);
            filled.SetRowCount(7);
            expected.SetRowCount(7);
            ASSERT_EQ(filled.ColCount(), expected.ColCount());
            for (int32_t r = 0; r < 7; ++r)
                for (int32_t c = 0; c < filled.ColCount(); ++c)
                    EXPECT_EQ(filled.CellText(c, r), expected.CellText(c, r))
                        << "texts " << given << ", column " << index << ", cell " << c << "," << r;
        }
    }
}

TEST(PhoneTable, RemovingToFixedCountLowersIt) {
    PhoneTable t;
    t.RemoveRows(1);
    EXPECT_EQ(t.RowCount(), 1);
    EXPECT_EQ(t.FixedRows(), 0);
    t.RemoveRows(0);
    EXPECT_EQ(t.RowCount(), 1);
    t.RemoveCol(0);
    EXPECT_EQ(t.ColCount(), 1);
}

TEST(PhoneTable, MoveRowAndColumn) {
    PhoneTable t;
    t.SetColCount(3);
    t.SetRowCount(4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            t.SetCellText(c, r, std::to_string(c) + ":" + std::to_string(r));
    t.MoveRow(1, 3);
    EXPECT_EQ(t.CellText(0, 1), "0:2");
    EXPECT_EQ(t.CellText(0, 3), "0:1");
    t.MoveCol(2, 0);
    EXPECT_EQ(t.CellText(0, 0), "2:0");
    EXPECT_EQ(t.CellText(1, 0), "0:0");
}

TEST(PhoneTable, ExchangeRowsSwapsWholeRows) {
    PhoneTable t;
    t.SetColCount(2);
    t.SetRowCount(3);
    t.SetCellText(0, 1, "a");
    t.SetCellText(1, 1, "b");
    t.SetCellText(0, 2, "c");
    t.ExchangeRows(1, 2);
    EXPECT_EQ(t.CellText(0, 1), "c");
    EXPECT_EQ(t.CellText(1, 1), "");
    EXPECT_EQ(t.CellText(0, 2), "a");
    EXPECT_EQ(t.CellText(1, 2), "b");
}

} // namespace
