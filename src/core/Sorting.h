#pragma once

#include "core/PhoneTable.h"

#include <cstdint>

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

// Orders the rows below the fixed rows in place with the grid's own quicksort (not stable: equal rows end where
// that quicksort puts them). The current record stays current; the selection becomes that single cell.
void SortRows(PhoneTable& table, const GridSortState& state);

// Applies a click on the cell to the sort state; true when the caller must now run SortRows.
bool titleClick(GridSortState& state, const PhoneTable& table, GridCoord cell);

} // namespace dialdex
