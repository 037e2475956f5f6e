#include "core/Sorting.h"

#include <string>
#include <string_view>
#include <vector>

namespace dialdex {

namespace {

using Cells = std::vector<std::string>;

std::string_view cellOf(const Cells& cells, int column) {
    if (static_cast<size_t>(column) >= cells.size())
        return {};
    return cells[static_cast<size_t>(column)];
}

int compareCells(const Cells& a, const Cells& b, int sortColumn, int32_t colCount, SortDirection direction) {
    if (sortColumn < 0 || sortColumn >= colCount)
        return 0;
    for (int c = sortColumn;; ++c) {
        // std::string_view compares through char_traits<char>, which orders bytes as unsigned char.
        const int result = cellOf(a, c).compare(cellOf(b, c));
        if (result != 0)
            return direction == SortDirection::sdDescending ? -result : result;
        if (c >= colCount - 2)
            return 0;
    }
}

class RowSorter {
public:
    RowSorter(PhoneTable& table, const GridSortState& state, int32_t currentRow)
        : m_table(table), m_column(state.SortColumn), m_direction(state.direction), m_current(currentRow) {}

    // Recurses into the smaller part and loops over the larger one, so the depth stays logarithmic; the two parts
    // are disjoint, so the order in which they are sorted does not change the result.
    void sort(int32_t lo, int32_t hi) {
        while (lo < hi) {
            const Cells pivot = m_table.RowCells(lo + (hi - lo) / 2);
            int32_t i = lo;
            int32_t j = hi;
            do {
                while (compare(m_table.RowCells(i), pivot) < 0)
                    ++i;
                while (compare(m_table.RowCells(j), pivot) > 0)
                    --j;
                if (i <= j) {
                    if (i != j)
                        exchange(i, j);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (j - lo < hi - i) {
                if (lo < j)
                    sort(lo, j);
                lo = i;
            } else {
                if (i < hi)
                    sort(i, hi);
                hi = j;
            }
        }
    }

    int32_t currentRow() const { return m_current; }

private:
    int compare(const Cells& a, const Cells& b) const {
        return compareCells(a, b, m_column, m_table.ColCount(), m_direction);
    }

    void exchange(int32_t a, int32_t b) {
        m_table.ExchangeRows(a, b);
        if (m_current == a)
            m_current = b;
        else if (m_current == b)
            m_current = a;
    }

    PhoneTable& m_table;
    int m_column;
    SortDirection m_direction;
    int32_t m_current;
};

} // namespace

int compareRows(const PhoneTable& table, int32_t rowA, int32_t rowB, int sortColumn, SortDirection direction) {
    return compareCells(table.RowCells(rowA), table.RowCells(rowB), sortColumn, table.ColCount(), direction);
}

void SortRows(PhoneTable& table, const GridSortState& state) {
    PhoneTable::UpdateHold hold(table);
    const GridCoord current = table.Current();
    RowSorter sorter(table, state, current.row);
    sorter.sort(table.FixedRows(), table.RowCount() - 1);
    table.SelectCell(current.col, sorter.currentRow());
}

bool titleClick(GridSortState& state, const PhoneTable& table, int32_t col, int32_t row) {
    if (col < table.FixedCols() || col >= table.ColCount())
        return false;
    if (row != 0 || !state.SortShow || table.RowCount() <= 2)
        return false;
    if (col == state.SortColumn) {
        state.direction =
            state.direction == SortDirection::sdAscending ? SortDirection::sdDescending : SortDirection::sdAscending;
    } else {
        state.direction = SortDirection::sdAscending;
        state.SortColumn = static_cast<int16_t>(col);
    }
    return true;
}

} // namespace dialdex
