#include "core/Sorting.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace dialdex {

namespace {

int compareCells(const TableRow& a, const TableRow& b, int sortColumn, int32_t colCount, SortDirection direction) {
    if (sortColumn < 0 || sortColumn >= colCount)
        return 0;
    for (int c = sortColumn;; ++c) {
        // std::string_view compares through char_traits<char>, which orders bytes as unsigned char.
        const int result = a[static_cast<size_t>(c)].compare(b[static_cast<size_t>(c)]);
        if (result != 0)
            return direction == SortDirection::sdDescending ? -result : result;
        if (c >= colCount - 2)
            return 0;
    }
}

// One row of the range being sorted: its place before the sort and its sort-column text, with the first eight
// bytes of that text as a number that orders like the bytes, so most comparisons touch no row at all.
struct SortKey {
    uint64_t head;
    const char* text;
    uint32_t length;
    int32_t from;
};

uint64_t headOf(std::string_view text) {
    uint64_t head = 0;
    for (size_t i = 0; i < 8; ++i)
        head = (head << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    return head;
}

// The grid's quicksort over keys instead of rows: the same pivots, the same scans and the same exchanges, so
// equal rows end where the row-by-row sort puts them. The rows themselves move once, at the end.
class KeySorter {
public:
    KeySorter(const PhoneTable& table, const GridSortState& state, int32_t lo)
        : m_table(table), m_column(state.SortColumn), m_colCount(table.ColCount()),
          m_descending(state.direction == SortDirection::sdDescending), m_lo(lo) {}

    // Recurses into the smaller part and loops over the larger one, so the depth stays logarithmic; the two parts
    // are disjoint, so the order in which they are sorted does not change the result.
    void sort(std::vector<SortKey>& keys, int32_t lo, int32_t hi) const {
        while (lo < hi) {
            const SortKey pivot = keys[static_cast<size_t>(lo + (hi - lo) / 2)];
            int32_t i = lo;
            int32_t j = hi;
            do {
                while (compare(keys[static_cast<size_t>(i)], pivot) < 0)
                    ++i;
                while (compare(keys[static_cast<size_t>(j)], pivot) > 0)
                    --j;
                if (i <= j) {
                    if (i != j)
                        std::swap(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(j)]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (j - lo < hi - i) {
                if (lo < j)
                    sort(keys, lo, j);
                lo = i;
            } else {
                if (i < hi)
                    sort(keys, i, hi);
                hi = j;
            }
        }
    }

private:
    int compare(const SortKey& a, const SortKey& b) const {
        if (!m_sortable)
            return 0;
        int result = a.head < b.head ? -1 : a.head > b.head ? 1 : 0;
        if (result == 0)
            result = std::string_view(a.text, a.length).compare(std::string_view(b.text, b.length));
        if (result == 0) {
            if (m_column >= m_colCount - 2)
                return 0;
            return compareCells(m_table.RowCells(m_lo + a.from), m_table.RowCells(m_lo + b.from), m_column + 1,
                                m_colCount, m_descending ? SortDirection::sdDescending : SortDirection::sdAscending);
        }
        return m_descending ? -result : result;
    }

    const PhoneTable& m_table;
    int m_column;
    int32_t m_colCount;
    bool m_descending;
    int32_t m_lo;
    bool m_sortable = m_column >= 0 && m_column < m_colCount;
};

} // namespace

int compareRows(const PhoneTable& table, int32_t rowA, int32_t rowB, int sortColumn, SortDirection direction) {
    return compareCells(table.RowCells(rowA), table.RowCells(rowB), sortColumn, table.ColCount(), direction);
}

void SortRows(PhoneTable& table, const GridSortState& state) {
    PhoneTable::UpdateHold hold(table);
    const GridCoord current = table.Current();
    const int32_t lo = table.FixedRows();
    const int32_t hi = table.RowCount() - 1;
    int32_t currentRow = current.row;
    if (lo < hi) {
        std::vector<SortKey> keys(static_cast<size_t>(hi - lo + 1));
        const auto column = static_cast<size_t>(std::max<int>(state.SortColumn, 0));
        for (int32_t r = lo; r <= hi; ++r) {
            const std::string_view text = table.RowCells(r)[column];
            keys[static_cast<size_t>(r - lo)] = {headOf(text), text.data(), static_cast<uint32_t>(text.size()), r - lo};
        }
        KeySorter(table, state, lo).sort(keys, 0, hi - lo);
        std::vector<int32_t> from(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            from[i] = keys[i].from;
            // The current record stays current wherever it went.
            if (lo + keys[i].from == current.row)
                currentRow = lo + static_cast<int32_t>(i);
        }
        table.reorderRows(lo, from);
    }
    table.SelectCell(current.col, currentRow);
}

bool titleClick(GridSortState& state, const PhoneTable& table, GridCoord cell) {
    const int32_t col = cell.col;
    if (col < table.FixedCols() || col >= table.ColCount())
        return false;
    if (cell.row != 0 || !state.SortShow || table.RowCount() <= 2)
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
