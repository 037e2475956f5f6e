#pragma once

#include <cstdint>
#include <vector>

namespace dialdex {

// A change of the table's shape, told to every observer before it happens and again after it. Rows and columns are
// table indexes. A change that also moves the fixed rows or columns, and every change made while an update is held,
// is told as one Reset.
struct TableChange {
    enum class Kind { InsertRows, RemoveRows, MoveRow, InsertCols, RemoveCols, MoveCol, RowsChanged, Reset };
    Kind kind = Kind::Reset;
    int32_t first = 0; // the first row or column inserted, removed, changed or moved
    int32_t count = 0; // how many rows or columns (1 for a move)
    int32_t to = 0;    // where a moved row or column ends up
    // Inserted rows or columns that hold no text (not cells beyond the counts that a larger count shows again).
    bool emptyCells = false;
    // A reset that leaves every shown text in its column: only the fixed counts changed.
    bool cellsKept = false;
    // Rows that only changed places among themselves (a sort, an exchange).
    bool reordered = false;
    // For rows put in a new order in one go: row first + i took the row that stood at first + (*order)[i]. Valid
    // only while the notice is being told.
    const std::vector<int32_t>* order = nullptr;
};

// Follows a table so that a view can show it; every notice has an empty default.
class TableObserver {
public:
    virtual ~TableObserver() = default;
    // A cell's text is about to be replaced, and has been.
    virtual void cellAboutToChange(int32_t /*col*/, int32_t /*row*/) {}
    virtual void cellChanged(int32_t /*col*/, int32_t /*row*/) {}
    virtual void tableAboutToChange(const TableChange& /*change*/) {}
    virtual void tableChanged(const TableChange& /*change*/) {}
    virtual void selectionChanged() {}
    // An observer that answers true is told every change as it happens even while an update is held, instead of
    // the one reset the others are told when it ends.
    virtual bool followsHeldChanges() const { return false; }
};

} // namespace dialdex
