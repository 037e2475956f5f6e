#pragma once

#include "core/PhoneTable.h"

#include <array>
#include <cstdint>
#include <vector>

namespace dialdex {

enum class SortDirection { sdAscending, sdDescending };

// The grid's sort settings: the column ordered by, its direction, and whether title clicks sort and show the mark.
struct GridSortState {
    int16_t SortColumn = 0;
    SortDirection direction = SortDirection::sdAscending;
    bool SortShow = false;
};

// Negative when row A comes before row B, positive when after, 0 when the rows are equal. Texts compare as
// unsigned bytes; a tie moves on to the columns right of the sort column but never reaches the last column.
// A sort column outside 0..ColCount-1 makes every pair of rows equal.
int compareRows(const PhoneTable& table, int32_t rowA, int32_t rowB, int sortColumn, SortDirection direction);

// The keys a sort orders the rows below the fixed rows by, one per row in one array: the first bytes of the texts
// the comparison reads (the sort column's, then the tie-breaking columns'), each ended by a mark that orders below
// every byte, so that two keys compare as the rows do whenever their bytes differ. Only rows whose keys are equal
// are compared by their cells.
class SortKeys {
public:
    struct Key {
        std::array<uint64_t, 5> head;
        // The row's place below the fixed rows before the sort.
        int32_t from;
    };

    SortKeys(const PhoneTable& table, const GridSortState& state);

    std::vector<Key>& keys() { return m_keys; }
    // Negative when the row of a comes before that of b, as compareRows orders them in the sort's direction.
    int compare(const Key& a, const Key& b) const {
        if (!m_sortable)
            return 0;
        for (size_t i = 0; i < a.head.size(); ++i)
            if (a.head[i] != b.head[i])
                return (a.head[i] < b.head[i]) == m_descending ? 1 : -1;
        // The pivot is met as a copy of its own key.
        return a.from == b.from ? 0 : compareCells(a, b);
    }

private:
    int compareCells(const Key& a, const Key& b) const;

    const PhoneTable& m_table;
    int m_column;
    SortDirection m_direction;
    bool m_descending;
    bool m_sortable;
    std::vector<Key> m_keys;
};

// Orders the rows below the fixed rows in place with the grid's own quicksort (not stable: equal rows end where
// that quicksort puts them). The current record stays current; the selection becomes that single cell.
void SortRows(PhoneTable& table, const GridSortState& state);

// Applies a click on the cell to the sort state; true when the caller must now run SortRows.
bool titleClick(GridSortState& state, const PhoneTable& table, GridCoord cell);

} // namespace dialdex
