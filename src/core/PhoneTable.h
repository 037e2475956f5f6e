#pragma once

#include "core/LabelColumn.h"
#include "core/TableObserver.h"
#include "core/TableRow.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialdex {

struct GridCoord {
    int32_t col = 0;
    int32_t row = 0;
    bool operator==(const GridCoord& o) const { return col == o.col && row == o.row; }
};

// Left/Top/Right/Bottom, ordered so that Left <= Right and Top <= Bottom when read from the table.
struct GridRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    bool operator==(const GridRect& o) const {
        return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
    }
};

// The phone list table behind the grid: byte-string cells, counts, fixed title rows and columns, the
// selection (anchor and current cell) and row/column insertion, removal, moving and exchange.
// Cells beyond the counts keep their text and show again when the counts grow to include them.
class PhoneTable {
public:
    PhoneTable();

    int32_t ColCount() const { return m_colCount; }
    int32_t RowCount() const { return m_rowCount; }
    void SetColCount(int32_t n);
    void SetRowCount(int32_t n);

    int32_t FixedCols() const { return m_fixedCols; }
    int32_t FixedRows() const { return m_fixedRows; }
    void SetFixedCols(int32_t n);
    void SetFixedRows(int32_t n);

    CellView CellText(int32_t col, int32_t row) const;
    void SetCellText(int32_t col, int32_t row, std::string_view text);
    // Cells 0..texts.size()-1 of the row take the texts (each cut to 255 bytes); its later cells keep theirs.
    void setRowTexts(int32_t row, const std::vector<std::string_view>& texts);
    void ClearCells();
    // Drops every cell beyond the counts, so that growing the table later shows empty cells there. Nothing shown
    // changes, so nothing is told.
    void forgetCellsBeyondCounts();
    // False when no row holds a cell beyond ColCount, known without a look at the rows; true when one may.
    bool mayHoldCellsBeyondCols() const { return m_cellsBeyondCols; }

    int32_t Tag() const { return m_tag; }
    void SetTag(int32_t tag) { m_tag = tag; }

    GridRect SelectionRect() const;
    // Anchor := (Left, Top), current cell := (Right, Bottom); no range check.
    void SetSelectionRect(const GridRect& rect);
    GridCoord Anchor() const { return m_anchor; }
    GridCoord Current() const { return m_current; }
    void SetAnchorAndCurrent(GridCoord anchor, GridCoord current);
    void SelectCell(int32_t col, int32_t row) { SetAnchorAndCurrent({col, row}, {col, row}); }
    bool IsSelected(int32_t col, int32_t row) const;

    void InsertRows(int32_t index, int32_t count = 1);
    void InsertCol(int32_t index);
    // InsertCol, with the new cell of each row r holding texts[r] (cut to the cell limit); rows beyond texts get
    // an empty one. One pass over the rows instead of a second one setting the cells.
    void InsertCol(int32_t index, const std::vector<std::string>& texts);
    // InsertCol(0), with the new cell of each row r from 1 to RowCount-1 holding r in decimal (edit mode's numbering
    // of its rows). The numbers are kept apart from the rows' cells, so neither this nor RemoveCol(0) afterwards
    // costs a row's cells, while every cell reads and changes as after that InsertCol.
    void insertNumberingCol();
    void RemoveRows(int32_t index, int32_t count = 1);
    void RemoveCol(int32_t index);
    void MoveRow(int32_t from, int32_t to);
    void MoveCol(int32_t from, int32_t to);
    // Swaps whole rows by their handles, so it costs the same for any column count.
    void ExchangeRows(int32_t a, int32_t b);
    // Row first + i takes the row that stood at first + from[i]; from holds each of 0..from.size()-1 once.
    void reorderRows(int32_t first, const std::vector<int32_t>& from);
    // The cells of one row as stored (may be fewer or more than ColCount).
    // Inline, since whole-list passes (the master copy, a view shown from it) read every row's cells this way.
    RowView RowCells(int32_t row) const {
        const bool stored = row >= 0 && static_cast<size_t>(row) < m_rows.size();
        const TableRow& block = stored ? m_rows[static_cast<size_t>(row)] : s_noCells;
        if (m_labels)
            return RowView(stored ? (*m_labels)[static_cast<size_t>(row)] : CellView(), block);
        return block;
    }
    // Cells 0..ColCount-1 of rows first.. take the cells of the given rows, as SetCellText would set them one by
    // one (cells beyond ColCount keep their text), but a row is shared rather than copied wherever it can be.
    void assignRows(int32_t first, const TableRow* rows, size_t count);
    // Lets go of every row without freeing it, for a process that is about to end.
    void abandonRows();

    // Observers are not owned; one that goes away removes itself first.
    void addObserver(TableObserver* observer);
    void removeObserver(TableObserver* observer);
    // Holds change notices until the matching EndUpdate: any change made meanwhile is told as one Reset, except to
    // observers that follow held changes.
    void BeginUpdate() { ++m_updateDepth; }
    void EndUpdate();

    class UpdateHold {
    public:
        explicit UpdateHold(PhoneTable& table) : m_table(table) { m_table.BeginUpdate(); }
        ~UpdateHold() { m_table.EndUpdate(); }
        UpdateHold(const UpdateHold&) = delete;
        UpdateHold& operator=(const UpdateHold&) = delete;

    private:
        PhoneTable& m_table;
    };

private:
    // Runs change between the two notices of what it does to the shape.
    template <typename Change> void reshape(const TableChange& notice, Change&& change);
    void clampSelection();
    void ensureRowStored(int32_t row);
    // Puts the numbering kept apart back into the rows' cells, for a change that moves column 0.
    void joinLabels();
    // The block of cells of a stored row, and the place in it of a column's cell.
    size_t blockCol(int32_t col) const { return static_cast<size_t>(col) - (m_labels ? 1 : 0); }
    void notifyCell(int32_t col, int32_t row);
    void announceHeldReset();
    static TableChange keptCellsReset();
    void notifySelection();

    // Each stored row's block of cells; while m_labels is set, column 0 is kept there instead and the blocks hold
    // columns 1 on. Both have an entry for every stored row.
    std::vector<TableRow> m_rows;
    // What a row not stored reads as.
    static const TableRow s_noCells;
    std::optional<LabelColumn> m_labels;
    int32_t m_colCount = 1;
    int32_t m_rowCount = 2;
    int32_t m_fixedCols = 0;
    int32_t m_fixedRows = 1;
    int32_t m_tag = 0;
    GridCoord m_anchor{0, 1};
    GridCoord m_current{0, 1};
    std::vector<TableObserver*> m_observers;
    int m_updateDepth = 0;
    // Some row may hold cells beyond ColCount: the count shrank, or a cell was set beyond it.
    bool m_cellsBeyondCols = false;
    bool m_resetWhileHeld = false;
    bool m_selectionWhileHeld = false;
};

} // namespace dialdex
