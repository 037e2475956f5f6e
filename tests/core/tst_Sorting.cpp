#include "core/PhoneTable.h"
#include "core/Sorting.h"
#include "support/core/CaseName.h"
#include "support/core/CountingObserver.h"
#include "support/core/TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace dialdex;
using testsupport::CaseName;
using testsupport::rowsOf;
using testsupport::tableFromRows;

namespace {

using Texts = std::vector<std::string>;

int sign(int value) {
    return (value > 0) - (value < 0);
}

SortDirection direction(bool descending) {
    return descending ? SortDirection::sdDescending : SortDirection::sdAscending;
}

struct CompareCase {
    const char* name;
    Texts rowA;
    Texts rowB;
    int32_t colCount;
    int sortColumn;
    bool descending;
    int expected; // -1 A before B, 1 A after B, 0 equal
};

const CompareCase CompareCases[] = {
    {"upper case before lower case", Texts{"Zebra", "", ""}, Texts{"apple", "", ""}, 3, 0, false, -1},
    {"empty before filled", Texts{"", "", ""}, Texts{"a", "", ""}, 3, 0, false, -1},
    {"digits as characters", Texts{"10", "", ""}, Texts{"9", "", ""}, 3, 0, false, -1},
    {"prefix is less", Texts{"ab", "", ""}, Texts{"abc", "", ""}, 3, 0, false, -1},
    {"bytes are unsigned", Texts{"\xe9", "", ""}, Texts{"z", "", ""}, 3, 0, false, 1},
    {"tie broken by next column", Texts{"Smith", "Berlin", "9"}, Texts{"Smith", "Paris", "1"}, 3, 0, false, -1},
    {"tie runs on over several columns", Texts{"Smith", "Paris", "Main St", "9"},
     Texts{"Smith", "Paris", "Elm St", "1"}, 4, 0, false, 1},
    {"last column never breaks a tie", Texts{"Smith", "Paris", "1"}, Texts{"Smith", "Paris", "2"}, 3, 0, false, 0},
    {"columns to the left never break a tie", Texts{"Adams", "Paris", "1"}, Texts{"Smith", "Paris", "1"}, 3, 1, false,
     0},
    {"last column sorts but has no tie-break", Texts{"a", "x", "1"}, Texts{"b", "x", "2"}, 3, 2, false, -1},
    {"descending reverses the sort column", Texts{"Zebra", "", ""}, Texts{"apple", "", ""}, 3, 0, true, 1},
    {"descending reverses the tie-break", Texts{"Smith", "Berlin", ""}, Texts{"Smith", "Paris", ""}, 3, 0, true, 1},
    {"descending equal stays equal", Texts{"Smith", "Paris", "1"}, Texts{"Smith", "Paris", "2"}, 3, 0, true, 0},
    {"sort column at the count, hidden cells ignored", Texts{"a", "b", "x"}, Texts{"b", "a", "y"}, 2, 2, false, 0},
    {"sort column beyond the count", Texts{"a", "b"}, Texts{"b", "a"}, 2, 7, false, 0},
    {"negative sort column", Texts{"a", "b"}, Texts{"b", "a"}, 2, -1, false, 0},
};

class CompareRows : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareRows, OrdersTheTwoRowsBothWays) {
    const CompareCase& c = GetParam();
    PhoneTable t;
    t.SetRowCount(3);
    for (size_t col = 0; col < c.rowA.size(); ++col)
        t.SetCellText(static_cast<int32_t>(col), 1, c.rowA[col]);
    for (size_t col = 0; col < c.rowB.size(); ++col)
        t.SetCellText(static_cast<int32_t>(col), 2, c.rowB[col]);
    t.SetColCount(c.colCount);

    EXPECT_EQ(sign(dialdex::compareRows(t, 1, 2, c.sortColumn, direction(c.descending))), c.expected);
    EXPECT_EQ(sign(dialdex::compareRows(t, 2, 1, c.sortColumn, direction(c.descending))), -c.expected);
}

INSTANTIATE_TEST_SUITE_P(, CompareRows, testing::ValuesIn(CompareCases), CaseName());

struct SortCase {
    const char* name;
    Texts rows;
    int sortColumn;
    bool descending;
    Texts expected;
};

const Texts People{"Name|Town|Phone", "apple|X|1", "Zebra|Y|2", "|Z|3", "Bob|W|4"};
const Texts Smiths{"Name|Town|Phone", "Smith|Paris|1", "Smith|Berlin|2", "Adams|Rome|3"};

const SortCase SortCases[] = {
    {"ascending", People, 0, false, Texts{"Name|Town|Phone", "|Z|3", "Bob|W|4", "Zebra|Y|2", "apple|X|1"}},
    {"descending", People, 0, true, Texts{"Name|Town|Phone", "apple|X|1", "Zebra|Y|2", "Bob|W|4", "|Z|3"}},
    {"ties by the next column", Smiths, 0, false,
     Texts{"Name|Town|Phone", "Adams|Rome|3", "Smith|Berlin|2", "Smith|Paris|1"}},
    {"ties by the next column, descending", Smiths, 0, true,
     Texts{"Name|Town|Phone", "Smith|Paris|1", "Smith|Berlin|2", "Adams|Rome|3"}},
    {"digits sort as text", Texts{"N", "9", "100", "10"}, 0, false, Texts{"N", "10", "100", "9"}},
    // Equal keys end where the quicksort leaves them; the last column only tells the rows apart.
    {"equal keys in quicksort order", Texts{"Key|Id", "b|1", "a|2", "b|3", "a|4", "b|5"}, 0, false,
     Texts{"Key|Id", "a|4", "a|2", "b|5", "b|1", "b|3"}},
    {"all equal, five rows", Texts{"Key|Id", "x|1", "x|2", "x|3", "x|4", "x|5"}, 0, false,
     Texts{"Key|Id", "x|4", "x|5", "x|3", "x|1", "x|2"}},
    {"sort column beyond the count, two rows", Texts{"A|B", "b|1", "a|2"}, 2, false, Texts{"A|B", "a|2", "b|1"}},
    {"sort column beyond the count, three rows", Texts{"A|B", "b|1", "a|2", "c|3"}, 5, false,
     Texts{"A|B", "c|3", "a|2", "b|1"}},
    {"sort column beyond the count, four rows", Texts{"A|B", "b|1", "a|2", "c|3", "d|4"}, 2, false,
     Texts{"A|B", "c|3", "d|4", "b|1", "a|2"}},
    {"one data row", Texts{"Name|Town", "b|a"}, 0, false, Texts{"Name|Town", "b|a"}},
    {"no data row", Texts{"Name|Town"}, 0, false, Texts{"Name|Town"}},
};

class RowSort : public testing::TestWithParam<SortCase> {};

TEST_P(RowSort, GivesThisOrder) {
    const SortCase& c = GetParam();
    PhoneTable t = tableFromRows(c.rows);
    const int32_t rowCount = t.RowCount();
    GridSortState state;
    state.SortColumn = static_cast<int16_t>(c.sortColumn);
    state.direction = direction(c.descending);
    SortRows(t, state);

    EXPECT_EQ(rowsOf(t), c.expected);
    EXPECT_EQ(t.RowCount(), rowCount);
}

INSTANTIATE_TEST_SUITE_P(, RowSort, testing::ValuesIn(SortCases), CaseName());

TEST(Sorting, LargeListIsOrderedPermutation) {
    std::mt19937 random(7);
    const char* towns[] = {"Paris", "paris", "Rome", "", "Berlin", "Bern"};
    PhoneTable t;
    t.SetColCount(4);
    const int32_t rows = 3001;
    t.SetRowCount(rows);
    t.SetCellText(0, 0, "Name");
    for (int32_t r = 1; r < rows; ++r) {
        t.SetCellText(0, r, std::string(1, static_cast<char>('A' + random() % 4)));
        t.SetCellText(1, r, towns[random() % 6]);
        t.SetCellText(2, r, std::to_string(random() % 10));
        t.SetCellText(3, r, std::to_string(r));
    }
    Texts before = rowsOf(t);
    before.erase(before.begin());
    std::sort(before.begin(), before.end());
    t.SelectCell(2, 1234);
    const std::string currentId = t.CellText(3, 1234);

    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        GridSortState state;
        state.direction = direction(descending);
        SortRows(t, state);
        for (int32_t r = 1; r + 1 < rows; ++r)
            ASSERT_LE(dialdex::compareRows(t, r, r + 1, 0, state.direction), 0) << "row " << r;
        Texts after = rowsOf(t);
        after.erase(after.begin());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
        EXPECT_EQ(t.CellText(0, 0), "Name");
        EXPECT_EQ(t.CellText(3, t.Current().row), currentId);
        EXPECT_EQ(t.Current().col, 2);
    }
}

// The grid's sort as the classic grid does it, row by row on plain strings: the middle row copied aside as the
// pivot, i up while a row comes before it, j down while one comes after it, exchanges through a scratch row.
class ReferenceQuicksort {
public:
    ReferenceQuicksort(std::vector<Texts>& rows, int sortColumn, int32_t colCount, bool descending, int32_t current)
        : m_rows(rows), m_column(sortColumn), m_colCount(colCount), m_descending(descending), m_current(current) {}

    void sort(int32_t lo, int32_t hi) {
        const Texts pivot = m_rows[static_cast<size_t>((lo + hi) / 2)];
        int32_t i = lo;
        int32_t j = hi;
        do {
            while (compare(m_rows[static_cast<size_t>(i)], pivot) < 0)
                ++i;
            while (compare(m_rows[static_cast<size_t>(j)], pivot) > 0)
                --j;
            if (i <= j) {
                if (i != j) {
                    const Texts scratch = m_rows[static_cast<size_t>(i)];
                    m_rows[static_cast<size_t>(i)] = m_rows[static_cast<size_t>(j)];
                    m_rows[static_cast<size_t>(j)] = scratch;
                    m_current = m_current == i ? j : m_current == j ? i : m_current;
                }
                ++i;
                --j;
            }
        } while (i <= j);
        if (lo < j)
            sort(lo, j);
        if (i < hi)
            sort(i, hi);
    }

    int32_t current() const { return m_current; }

private:
    static std::string cell(const Texts& row, int c) {
        return static_cast<size_t>(c) < row.size() ? row[static_cast<size_t>(c)] : std::string();
    }

    int compare(const Texts& a, const Texts& b) const {
        if (m_column < 0 || m_column >= m_colCount)
            return 0;
        for (int c = m_column;; ++c) {
            const std::string x = cell(a, c);
            const std::string y = cell(b, c);
            if (x != y) {
                const int less =
                    std::lexicographical_compare(
                        x.begin(), x.end(), y.begin(), y.end(),
                        [](char p, char q) { return static_cast<unsigned char>(p) < static_cast<unsigned char>(q); })
                        ? -1
                        : 1;
                return m_descending ? -less : less;
            }
            if (c >= m_colCount - 2)
                return 0;
        }
    }

    std::vector<Texts>& m_rows;
    int m_column;
    int32_t m_colCount;
    bool m_descending;
    int32_t m_current;
};

// Random rows from a few values, so most comparisons tie; the last column numbers the rows and never breaks a tie,
// so the order the sort leaves equal rows in shows in it. The first `few` values are used in every other round.
void expectTheGridsQuicksortOrder(const std::vector<std::string>& values, size_t few) {
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const int32_t cols = 2 + static_cast<int32_t>(random() % 4);
        const int32_t rows = 2 + static_cast<int32_t>(random() % 300);
        PhoneTable t;
        t.SetColCount(cols);
        t.SetRowCount(rows);
        std::vector<Texts> expected;
        for (int32_t r = 0; r < rows; ++r) {
            Texts row;
            for (int32_t c = 0; c + 1 < cols; ++c)
                row.push_back(values[random() % (round % 2 ? few : values.size())]);
            row.push_back(std::to_string(r));
            for (int32_t c = 0; c < cols; ++c)
                t.SetCellText(c, r, row[static_cast<size_t>(c)]);
            expected.push_back(row);
        }
        GridSortState state;
        state.SortColumn = static_cast<int16_t>(random() % (cols + 1)); // now and then beyond the columns
        state.direction = direction(random() % 2 == 0);
        const int32_t current = static_cast<int32_t>(random() % rows);
        t.SelectCell(0, current);

        ReferenceQuicksort reference(expected, state.SortColumn, cols, state.direction == SortDirection::sdDescending,
                                     current);
        if (rows > 2)
            reference.sort(1, rows - 1);
        dialdex::SortRows(t, state);

        std::vector<std::string> expectedOrder;
        for (const Texts& row : expected)
            expectedOrder.push_back(row.back());
        EXPECT_EQ(testsupport::columnOf(t, cols - 1), expectedOrder) << "round " << round;
        EXPECT_EQ(t.Current().row, reference.current()) << "round " << round;
    }
}

TEST(Sorting, SameOrderAsTheGridsQuicksortWithManyTies) {
    expectTheGridsQuicksortOrder({"", "a", "A", "ab", "b", "\xC3\xA9", "Smith", "Smith "}, 3);
}

// Texts that run past the bytes a sort key holds of them, that differ only there, and that hold the bytes 0 and 1
// which the keys write in their own way.
TEST(Sorting, SameOrderAsTheGridsQuicksortWhereKeysRunOut) {
    const std::string longText(30, 'x');
    expectTheGridsQuicksortOrder({longText + "a", longText + "b", longText, "", std::string("a\0", 2),
                                  std::string("a\0\0", 3), "a\x01", "a", std::string("\0", 1), "\xFF",
                                  std::string(11, 'y') + std::string(1, '\0') + "z"},
                                 3);
}

// Lists long enough to be sorted on several cores: where every row compares unlike every other, any sort gives the
// one order there is; where some compare equal, the order must still be the grid's quicksort's, whatever the cores.
TEST(Sorting, LongListsInTheGridsQuicksortOrderOnEveryCore) {
    struct Case {
        const char* name;
        size_t names;  // values of column 0
        size_t ids;    // values of column 1: as many as rows makes every row unlike every other
        bool twoAlike; // one row made like another in both compared columns
    };
    constexpr int32_t Rows = 130000;
    const Case cases[] = {
        {"every row unlike the others", 1000, Rows, false},
        {"two rows alike among them", 1000, Rows, true},
        {"many rows alike", 20, 10, false},
    };
    for (const Case& c : cases) {
        for (const int16_t column : {int16_t{0}, int16_t{1}}) {
            for (const bool descending : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", column " + std::to_string(column) +
                             (descending ? ", descending" : ", ascending"));
                std::mt19937 random(11);
                std::vector<size_t> ids(Rows);
                for (size_t i = 0; i < ids.size(); ++i)
                    ids[i] = i % c.ids;
                std::shuffle(ids.begin(), ids.end(), random);
                std::vector<Texts> expected{{"Name", "Id", "Row"}};
                for (int32_t r = 1; r < Rows; ++r)
                    expected.push_back({"n" + std::to_string(random() % c.names),
                                        "i" + std::to_string(ids[static_cast<size_t>(r)]), std::to_string(r)});
                if (c.twoAlike) {
                    Texts& alike = expected[static_cast<size_t>(Rows / 3)];
                    alike[0] = expected[static_cast<size_t>(2 * Rows / 3)][0];
                    alike[1] = expected[static_cast<size_t>(2 * Rows / 3)][1];
                }
                PhoneTable t;
                t.SetColCount(3);
                t.SetRowCount(Rows);
                for (int32_t r = 0; r < Rows; ++r)
                    for (int32_t col = 0; col < 3; ++col)
                        t.SetCellText(col, r, expected[static_cast<size_t>(r)][static_cast<size_t>(col)]);
                const int32_t current = Rows / 2;
                t.SelectCell(2, current);
                GridSortState state;
                state.SortColumn = column;
                state.direction = direction(descending);

                ReferenceQuicksort reference(expected, column, 3, descending, current);
                reference.sort(1, Rows - 1);
                SortRows(t, state);

                // The first row out of place, rather than all 130,000 of them.
                const std::vector<std::string> order = testsupport::columnOf(t, 2);
                int32_t firstOutOfPlace = -1;
                for (int32_t r = 0; r < Rows && firstOutOfPlace < 0; ++r)
                    if (order[static_cast<size_t>(r)] != expected[static_cast<size_t>(r)].back())
                        firstOutOfPlace = r;
                EXPECT_EQ(firstOutOfPlace, -1);
                EXPECT_EQ(t.Current().row, reference.current());
            }
        }
    }
}

TEST(Sorting, CurrentRecordStaysCurrent) {
    PhoneTable t = tableFromRows({"Name|Town|Phone", "apple|X|1", "Zebra|Y|2", "|Z|3", "Bob|W|4"});
    t.SetAnchorAndCurrent({0, 1}, {1, 2}); // a range ending on Zebra's row
    SortRows(t, GridSortState{});
    EXPECT_EQ(t.CellText(0, 3), "Zebra");
    EXPECT_EQ(t.Current(), (GridCoord{1, 3}));
    EXPECT_EQ(t.SelectionRect(), (GridRect{1, 3, 1, 3}));
}

// A list already in strictly rising order is one the quicksort exchanges nothing in, so sorting it again changes no
// row; the selection still becomes the current cell alone. Rows that compare equal are exchanged, so they are sorted.
TEST(Sorting, RowsAlreadyInRisingOrderStay) {
    PhoneTable t = tableFromRows({"N|T|X", "a|1|p", "b|1|q", "c|2|r", "c|3|s"});
    testsupport::CountingObserver observer;
    t.addObserver(&observer);
    t.SetSelectionRect({0, 1, 1, 3});
    observer.selections = 0;
    SortRows(t, GridSortState{});
    EXPECT_EQ(observer.structures, 0);
    EXPECT_EQ(observer.selections, 1);
    EXPECT_EQ(t.SelectionRect(), (GridRect{1, 3, 1, 3}));
    // By a column beyond the list every row is equal, and the quicksort exchanges three rows end for end.
    PhoneTable equal = tableFromRows({"N", "a", "b", "c"});
    equal.addObserver(&observer);
    GridSortState beyond;
    beyond.SortColumn = 5;
    SortRows(equal, beyond);
    EXPECT_EQ(testsupport::columnOf(equal, 0), (Texts{"N", "c", "b", "a"}));
    EXPECT_EQ(observer.structures, 1);
}

TEST(Sorting, OneRedrawForTheWholeSort) {
    PhoneTable t = tableFromRows({"N", "d", "c", "b", "a", "e", "f"});
    testsupport::CountingObserver observer;
    t.addObserver(&observer);
    SortRows(t, GridSortState{});
    EXPECT_EQ(testsupport::columnOf(t, 0), (Texts{"N", "a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(observer.structures, 1);
    EXPECT_EQ(observer.cells, 0);
    EXPECT_EQ(observer.selections, 0);
}

struct TitleClickCase {
    const char* name;
    bool sortShow;
    int32_t dataRows;
    int32_t fixedCols;
    int startColumn;
    bool startDescending;
    int32_t clickCol;
    int32_t clickRow;
    bool sorts;
    int column;
    bool descending;
};

const TitleClickCase TitleClickCases[] = {
    {"same column flips to descending", true, 2, 0, 1, false, 1, 0, true, 1, true},
    {"same column flips to ascending", true, 2, 0, 1, true, 1, 0, true, 1, false},
    {"other column sorts ascending", true, 2, 0, 0, true, 2, 0, true, 2, false},
    {"not the title row", true, 2, 0, 0, false, 1, 1, false, 0, false},
    {"sort mark off", false, 2, 0, 0, false, 1, 0, false, 0, false},
    {"one data row", true, 1, 0, 0, false, 1, 0, false, 0, false},
    {"fixed column", true, 2, 1, 1, false, 0, 0, false, 1, false},
    {"no cell", true, 2, 0, 0, false, -1, -1, false, 0, false},
};

class TitleClick : public testing::TestWithParam<TitleClickCase> {};

TEST_P(TitleClick, SetsTheSortColumnAndDirection) {
    const TitleClickCase& c = GetParam();
    PhoneTable t;
    t.SetColCount(3);
    t.SetRowCount(1 + c.dataRows);
    t.SetFixedCols(c.fixedCols);
    GridSortState state;
    state.SortShow = c.sortShow;
    state.SortColumn = static_cast<int16_t>(c.startColumn);
    state.direction = direction(c.startDescending);

    EXPECT_EQ(dialdex::titleClick(state, t, {c.clickCol, c.clickRow}), c.sorts);
    EXPECT_EQ(int(state.SortColumn), c.column);
    EXPECT_EQ(state.direction == SortDirection::sdDescending, c.descending);
    EXPECT_EQ(state.SortShow, c.sortShow);
}

INSTANTIATE_TEST_SUITE_P(, TitleClick, testing::ValuesIn(TitleClickCases), CaseName());

} // namespace
