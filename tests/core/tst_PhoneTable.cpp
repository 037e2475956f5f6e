#include "core/CellFinder.h"
#include "core/CsvFile.h"
#include "core/DialdexError.h"
#include "core/MasterCopy.h"
#include "core/PhoneTable.h"
#include "core/Sorting.h"
#include "support/core/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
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

// Writes down every notice a table sends, in order, so that two tables can be seen to tell the same story.
class NoticeLog : public TableObserver {
public:
    explicit NoticeLog(bool followsHeld) : m_followsHeld(followsHeld) {}
    void cellAboutToChange(int32_t col, int32_t row) override { log << "about " << col << "," << row << ";"; }
    void cellChanged(int32_t col, int32_t row) override { log << "cell " << col << "," << row << ";"; }
    void tableAboutToChange(const TableChange& c) override { log << "before " << describe(c) << ";"; }
    void tableChanged(const TableChange& c) override { log << "after " << describe(c) << ";"; }
    void selectionChanged() override { log << "selection;"; }
    bool followsHeldChanges() const override { return m_followsHeld; }
    std::ostringstream log;

private:
    static std::string describe(const TableChange& c) {
        return std::to_string(static_cast<int>(c.kind)) + " " + std::to_string(c.first) + " " +
               std::to_string(c.count) + " " + std::to_string(c.to) + " " + std::to_string(c.emptyCells) +
               std::to_string(c.cellsKept) + std::to_string(c.reordered);
    }
    bool m_followsHeld;
};

std::string randomCell(std::mt19937& random) {
    static const char* const texts[] = {"", "a", "Bb", "c,d", "q\"", "1.50", "2", "Name", "x y z"};
    return texts[random() % std::size(texts)];
}

// Edit mode's numbering kept apart from the rows' cells reads, changes and tells its observers exactly as the same
// column inserted with its texts does, through any change, cells beyond the counts included.
TEST(PhoneTable, NumberingKeptApartIsTheColumnInsertedWithItsTexts) {
    std::mt19937 random(25);
    for (int run = 0; run < 40; ++run) {
        PhoneTable base;
        base.SetColCount(1 + static_cast<int32_t>(random() % 4));
        base.SetRowCount(2 + static_cast<int32_t>(random() % 8));
        for (int i = 0; i < 20; ++i)
            base.SetCellText(static_cast<int32_t>(random() % 6), static_cast<int32_t>(random() % 12),
                             randomCell(random));
        base.SetFixedRows(0);
        base.InsertRows(0);
        PhoneTable apart = base;
        PhoneTable joined = base;
        NoticeLog apartLog(run % 2 == 0), joinedLog(run % 2 == 0);
        apart.addObserver(&apartLog);
        joined.addObserver(&joinedLog);
        // The numbering of the table's rows: kept apart in one table, an ordinary column in the other.
        const auto number = [&apart](PhoneTable& t) {
            if (&t == &apart) {
                t.insertNumberingCol();
                return;
            }
            std::vector<std::string> numbers(static_cast<size_t>(t.RowCount()));
            for (size_t r = 1; r < numbers.size(); ++r)
                numbers[r] = std::to_string(r);
            t.InsertCol(0, numbers);
        };
        number(apart);
        number(joined);
        // A master list brought up to date after every change, as the window keeps its own.
        MasterCopy apartKept(apart), joinedKept(joined);

        // Each change is made to both tables alike.
        using Change = std::function<void(PhoneTable&)>;
        const auto row = [&](const PhoneTable& t) { return static_cast<int32_t>(random() % (t.RowCount() + 2)); };
        const auto col = [&](const PhoneTable& t) { return static_cast<int32_t>(random() % (t.ColCount() + 2)); };
        const std::vector<std::function<Change()>> changes = {
            [&] {
                const int32_t c = random() % 3 == 0 ? 0 : col(apart), r = row(apart);
                const std::string text = randomCell(random);
                return [=](PhoneTable& t) { t.SetCellText(c, r, text); };
            },
            [&] {
                const int32_t from = row(apart), to = row(apart);
                return [=](PhoneTable& t) { t.SetCellText(0, to, std::string(t.CellText(0, from))); };
            },
            [&] {
                const int32_t r = row(apart), n = 1 + static_cast<int32_t>(random() % 2);
                return [=](PhoneTable& t) { t.InsertRows(r, n); };
            },
            [&] {
                const int32_t r = row(apart), n = 1 + static_cast<int32_t>(random() % 2);
                return [=](PhoneTable& t) { t.RemoveRows(r, n); };
            },
            [&] {
                const int32_t c = random() % 4 == 0 ? 0 : col(apart);
                return [=](PhoneTable& t) { t.InsertCol(c); };
            },
            [&] {
                const int32_t c = random() % 4 == 0 ? 0 : col(apart);
                const std::vector<std::string> texts{randomCell(random), randomCell(random), randomCell(random)};
                return [=](PhoneTable& t) { t.InsertCol(c, texts); };
            },
            [&] {
                const int32_t c = random() % 4 == 0 ? 0 : col(apart);
                return [=](PhoneTable& t) { t.RemoveCol(c); };
            },
            [&] {
                const int32_t from = row(apart), to = row(apart);
                return [=](PhoneTable& t) { t.MoveRow(from, to); };
            },
            [&] {
                const int32_t from = col(apart), to = random() % 3 == 0 ? 0 : col(apart);
                return [=](PhoneTable& t) { t.MoveCol(from, to); };
            },
            [&] {
                const int32_t a = row(apart), b = row(apart);
                return [=](PhoneTable& t) { t.ExchangeRows(a, b); };
            },
            [&] {
                std::vector<int32_t> from(static_cast<size_t>(std::max(apart.RowCount() - 1, 1)));
                for (size_t i = 0; i < from.size(); ++i)
                    from[i] = static_cast<int32_t>(i);
                std::shuffle(from.begin(), from.end(), random);
                return [=](PhoneTable& t) { t.reorderRows(1, from); };
            },
            [&] {
                const int32_t r = row(apart);
                const std::vector<std::string> texts{randomCell(random), randomCell(random)};
                return [=](PhoneTable& t) { t.setRowTexts(r, {texts[0], texts[1]}); };
            },
            [&] { return [](PhoneTable& t) { t.ClearCells(); }; },
            [&] { return Change(number); },
            [&] {
                const int32_t n = 1 + static_cast<int32_t>(random() % 6);
                return [=](PhoneTable& t) { t.SetColCount(n); };
            },
            [&] {
                const int32_t n = 1 + static_cast<int32_t>(random() % 12);
                return [=](PhoneTable& t) { t.SetRowCount(n); };
            },
            [&] { return [](PhoneTable& t) { t.forgetCellsBeyondCounts(); }; },
            [&] {
                const int32_t r = std::max(apart.RowCount() - 1, 0);
                return [=](PhoneTable& t) {
                    t.SetFixedRows(std::min(1, r));
                    t.SetFixedCols(std::min(1, t.ColCount() - 1));
                };
            },
            [&] {
                // Rows from another table, as a view is shown from the master copy.
                std::vector<TableRow> rows;
                for (int i = 0; i < 3; ++i) {
                    const std::string a = randomCell(random), b = randomCell(random), c = randomCell(random);
                    const std::string_view texts[] = {a, b, c};
                    rows.emplace_back(texts, 1 + random() % 3);
                }
                const int32_t r = row(apart);
                return [=](PhoneTable& t) { t.assignRows(r, rows.data(), rows.size()); };
            },
            [&] { return [](PhoneTable& t) {
                      SortRows(t, GridSortState{1, SortDirection::sdAscending, true});
                  }; },
            [&] {
                const Change first = [](PhoneTable& t) { t.SetCellText(0, 1, "held"); };
                const int32_t r = row(apart);
                return [=](PhoneTable& t) {
                    const PhoneTable::UpdateHold hold(t);
                    first(t);
                    t.InsertRows(r);
                    t.RemoveCol(0);
                };
            },
        };
        for (int step = 0; step < 60; ++step) {
            const Change change = changes[random() % changes.size()]();
            change(apart);
            change(joined);
            ASSERT_EQ(apart.ColCount(), joined.ColCount()) << "run " << run << ", step " << step;
            ASSERT_EQ(apart.RowCount(), joined.RowCount()) << "run " << run << ", step " << step;
            ASSERT_EQ(apart.FixedCols(), joined.FixedCols());
            ASSERT_EQ(apart.FixedRows(), joined.FixedRows());
            ASSERT_EQ(apart.SelectionRect(), joined.SelectionRect());
            ASSERT_EQ(apartLog.log.str(), joinedLog.log.str()) << "run " << run << ", step " << step;
            for (int32_t r = 0; r < 16; ++r) {
                const RowView apartRow = apart.RowCells(r);
                const RowView joinedRow = joined.RowCells(r);
                for (int32_t c = 0; c < 10; ++c) {
                    ASSERT_EQ(apart.CellText(c, r), joined.CellText(c, r))
                        << "run " << run << ", step " << step << ", cell " << c << "," << r;
                    ASSERT_EQ(apartRow[static_cast<size_t>(c)], joinedRow[static_cast<size_t>(c)]);
                }
                ASSERT_EQ(apartRow.holdsQuoteOrControl(), joinedRow.holdsQuoteOrControl());
                ASSERT_EQ(apartRow.holdsComma(), joinedRow.holdsComma());
                std::vector<std::string> visited;
                apartRow.forEachCell(10, [&](std::string_view text) { visited.emplace_back(text); });
                for (size_t c = 0; c < visited.size(); ++c)
                    ASSERT_EQ(visited[c], joinedRow[c]);
                const TableRow whole = apartRow;
                for (size_t c = 0; c < 10; ++c)
                    ASSERT_EQ(whole[c], joinedRow[c]);
            }
            // What is saved, found and kept as the master list is the same too.
            ASSERT_EQ(csvText(apart), csvText(joined)) << "run " << run << ", step " << step;
            for (const char* text : {"a", "1", "b", ",", "2"}) {
                CellFinder apartFinder, joinedFinder;
                ASSERT_EQ(apartFinder.FindFirstCell(apart, text, 0), joinedFinder.FindFirstCell(joined, text, 0))
                    << "run " << run << ", step " << step << ", find " << text;
                ASSERT_EQ(apartFinder.FindNextCell(apart), joinedFinder.FindNextCell(joined));
            }
            const MasterCopy apartMaster(apart), joinedMaster(joined);
            apartKept.update(apart);
            joinedKept.update(joined);
            ASSERT_TRUE(joinedKept == joinedMaster) << "run " << run << ", step " << step;
            ASSERT_EQ(apartMaster.rows().size(), joinedMaster.rows().size());
            ASSERT_EQ(apartKept.rows().size(), joinedMaster.rows().size());
            ASSERT_EQ(apartKept.colCount(), joinedMaster.colCount());
            for (size_t r = 0; r < joinedMaster.rows().size(); ++r)
                for (size_t c = 0; c < 10; ++c) {
                    ASSERT_EQ(apartMaster.rows()[r][c], joinedMaster.rows()[r][c]) << "run " << run << ", row " << r;
                    ASSERT_EQ(apartKept.rows()[r][c], joinedMaster.rows()[r][c]) << "run " << run << ", row " << r;
                }
        }
        apart.removeObserver(&apartLog);
        joined.removeObserver(&joinedLog);
    }
}

} // namespace
