#pragma once

#include "core/ContactImport.h"
#include "core/PhoneTable.h"
#include "core/TableFrame.h"
#include "core/TableObserver.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace dialdex {

// Texts kept in one block: the bytes of all of them one after the other, and where each ends. Empty texts at the
// end are not kept; a text beyond the ones kept reads as empty.
class PackedTexts {
public:
    void push(std::string_view text);
    size_t size() const { return m_ends.size(); }
    std::string_view operator[](size_t index) const;
    void dropEmptyEnd();
    size_t memoryBytes() const;

private:
    std::string m_bytes;
    std::vector<size_t> m_ends;
};

// The texts of consecutive rows of a table, cells 0..ColCount-1 of each as the table showed them.
class RowTexts {
public:
    static RowTexts of(const PhoneTable& table, int32_t first, int32_t count);

    int32_t rowCount() const { return static_cast<int32_t>(m_rowEnds.size()); }
    std::string_view cell(int32_t row, int32_t col) const;
    // Gives rows first.. of the table these texts in cells 0..ColCount-1, column c's text going to column c + colShift
    // (a column shifted out of the table is left out, one shifted in keeps its text).
    void writeTo(PhoneTable& table, int32_t first, int32_t colShift) const;
    size_t memoryBytes() const;

private:
    PackedTexts m_cells;
    // Where each row's cells end in m_cells.
    std::vector<size_t> m_rowEnds;
};

// One step of the history: what a command changed in a table, each change with what it replaced, so that the step
// can be taken back and made again. It stores only what changed, never the whole list (a sort keeps the rows' new
// order, a deleted row its texts). Rows and columns are those of the frame the step was made in; undo and redo work
// in the frame the table is in now, so a step made outside edit mode can be taken back in it and the reverse.
class TableEdit {
public:
    bool empty() const { return m_changes.empty(); }
    size_t memoryBytes() const;

    // The table must be as the step left it (undo) or found it (redo). The selection goes back to where it was
    // before the step, or to where the step left it.
    void undo(PhoneTable& table, const TableFrame& now) const;
    void redo(PhoneTable& table, const TableFrame& now) const;

private:
    friend class TableEditRecorder;

    struct CellChanged {
        int32_t col;
        int32_t row;
        std::string before;
        std::string after;
    };
    // Rows or columns inserted; shown holds the texts they showed when a larger count brought back cells the table
    // had kept beyond it (none for empty ones). The larger parts of a change are kept apart, so that the many small
    // changes of a paste take little room each.
    struct RowsInserted {
        int32_t first;
        int32_t count;
        std::unique_ptr<RowTexts> shown;
    };
    struct ColsInserted {
        int32_t first;
        int32_t count;
        std::vector<PackedTexts> shown;
    };
    struct RowsRemoved {
        int32_t first;
        RowTexts rows;
    };
    struct ColsRemoved {
        int32_t first;
        std::vector<PackedTexts> cols;
    };
    struct Moved {
        bool row;
        int32_t from;
        int32_t to;
    };
    struct RowsReordered {
        int32_t first;
        // Row first + i took the row that stood at first + from[i].
        std::vector<int32_t> from;
    };
    struct RowsRewritten {
        int32_t first;
        std::unique_ptr<std::pair<RowTexts, RowTexts>> beforeAndAfter;
    };
    struct FixedCounts {
        int32_t rows;
        int32_t cols;
    };
    struct FixedChanged {
        FixedCounts before;
        FixedCounts after;
    };
    // The whole table, for the rare change the table tells only as a reset (the last entry row or data column
    // deleted, which also lowers the fixed counts).
    struct Snapshot {
        int32_t rowCount;
        int32_t colCount;
        FixedCounts fixed;
        RowTexts rows;
    };
    struct Replaced {
        std::unique_ptr<std::pair<Snapshot, Snapshot>> beforeAndAfter;
    };
    struct Imported {
        std::shared_ptr<const ImportPlan> plan;
    };
    using Change = std::variant<CellChanged, RowsInserted, ColsInserted, RowsRemoved, ColsRemoved, Moved, RowsReordered,
                                RowsRewritten, FixedChanged, Replaced, Imported>;

    struct Shift {
        int32_t rows;
        int32_t cols;
    };
    Shift shiftTo(const TableFrame& now) const;
    static void restore(PhoneTable& table, const Snapshot& snapshot);
    static void undoChange(PhoneTable& table, const Change& change, Shift shift);
    static void redoChange(PhoneTable& table, const Change& change, Shift shift);
    void select(PhoneTable& table, GridCoord anchor, GridCoord current, Shift shift) const;

    TableFrame m_frame;
    GridCoord m_anchorBefore;
    GridCoord m_currentBefore;
    GridCoord m_anchorAfter;
    GridCoord m_currentAfter;
    std::vector<Change> m_changes;
};

// Follows a table and makes each step of the history from the changes told between begin and finish, whoever makes
// them (the window's commands, the grid's editor, paste and drags, a sort). A change told while no step is open is
// reported to the handler given, when the recorder is told to watch for them: the history can then no longer take
// the table back.
class TableEditRecorder : public TableObserver {
public:
    explicit TableEditRecorder(PhoneTable& table);
    ~TableEditRecorder() override;
    TableEditRecorder(const TableEditRecorder&) = delete;
    TableEditRecorder& operator=(const TableEditRecorder&) = delete;

    void begin(const TableFrame& frame);
    bool recording() const { return m_recording; }
    TableEdit finish();

    // Makes the import (applyImport) as a change of the step being recorded, kept as its plan, which takes it back
    // and makes it again as one change notice. Outside a step it only makes it.
    void applyImport(const std::shared_ptr<const ImportPlan>& plan);

    // Changes made while no step is recorded go to unrecorded while watching is on.
    void setWatching(bool watching) { m_watching = watching; }
    void setUnrecordedHandler(std::function<void()> unrecorded) { m_unrecorded = std::move(unrecorded); }

    bool followsHeldChanges() const override { return true; }
    void cellAboutToChange(int32_t col, int32_t row) override;
    void cellChanged(int32_t col, int32_t row) override;
    void tableAboutToChange(const TableChange& change) override;
    void tableChanged(const TableChange& change) override;

private:
    // What was read of the table before a change, for the notice after it.
    struct Before {
        TableChange change;
        RowTexts rows;
        std::vector<PackedTexts> cols;
        TableEdit::Snapshot snapshot;
    };
    bool unrecorded();
    TableEdit::Snapshot snapshot() const;
    std::vector<PackedTexts> columns(int32_t first, int32_t count) const;

    PhoneTable& m_table;
    bool m_recording = false;
    bool m_paused = false;
    bool m_watching = false;
    std::function<void()> m_unrecorded;
    TableEdit m_edit;
    std::string m_cellBefore;
    std::deque<Before> m_before;
};

} // namespace dialdex
