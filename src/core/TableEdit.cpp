#include "core/TableEdit.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace dialdex {

namespace {

using Kind = TableChange::Kind;

// A step of more changes than this is made with the table's notices held, as one; a small one (a row, a cell) is
// told change by change, which a view follows faster than a whole new picture of a long list.
constexpr size_t HeldAbove = 8;

template <typename T> size_t vectorBytes(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

size_t stringBytes(const std::string& s) {
    return sizeof(std::string) + (s.capacity() > 15 ? s.capacity() : 0);
}

// A column's cells for InsertCol: texts[r + rowShift] is the kept text of row r; rows shifted in are empty.
std::vector<std::string> columnCells(const PackedTexts& texts, int32_t rowShift, int32_t rowCount) {
    std::vector<std::string> cells(static_cast<size_t>(std::max(rowCount, 0)));
    for (size_t r = 0; r < texts.size(); ++r) {
        const int64_t to = static_cast<int64_t>(r) + rowShift;
        if (to >= 0 && to < rowCount)
            cells[static_cast<size_t>(to)] = std::string(texts[r]);
    }
    return cells;
}

} // namespace

void PackedTexts::push(std::string_view text) {
    m_bytes.append(text);
    m_ends.push_back(m_bytes.size());
}

std::string_view PackedTexts::operator[](size_t index) const {
    if (index >= m_ends.size())
        return {};
    const size_t start = index == 0 ? 0 : m_ends[index - 1];
    return std::string_view(m_bytes).substr(start, m_ends[index] - start);
}

void PackedTexts::dropEmptyEnd() {
    while (!m_ends.empty() && (*this)[m_ends.size() - 1].empty())
        m_ends.pop_back();
    m_ends.shrink_to_fit();
    m_bytes.shrink_to_fit();
}

size_t PackedTexts::memoryBytes() const {
    return sizeof(*this) + m_bytes.capacity() + vectorBytes(m_ends);
}

RowTexts RowTexts::of(const PhoneTable& table, int32_t first, int32_t count) {
    RowTexts texts;
    texts.m_rowEnds.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int32_t r = first; r < first + count; ++r) {
        int32_t kept = table.ColCount();
        while (kept > 0 && table.CellText(kept - 1, r).empty())
            --kept;
        for (int32_t c = 0; c < kept; ++c)
            texts.m_cells.push(table.CellText(c, r));
        texts.m_rowEnds.push_back(texts.m_cells.size());
    }
    return texts;
}

std::string_view RowTexts::cell(int32_t row, int32_t col) const {
    if (row < 0 || row >= rowCount() || col < 0)
        return {};
    const size_t start = row == 0 ? 0 : m_rowEnds[static_cast<size_t>(row) - 1];
    const size_t end = m_rowEnds[static_cast<size_t>(row)];
    return start + static_cast<size_t>(col) < end ? m_cells[start + static_cast<size_t>(col)] : std::string_view();
}

void RowTexts::writeTo(PhoneTable& table, int32_t first, int32_t colShift) const {
    const auto cols = static_cast<size_t>(table.ColCount());
    std::vector<std::string> kept;
    std::vector<std::string_view> texts(cols);
    for (int32_t r = 0; r < rowCount(); ++r) {
        const int32_t row = first + r;
        // Columns shifted in (a numbering column the step did not know) keep what they hold.
        kept.clear();
        for (int32_t c = 0; c < std::min<int32_t>(colShift, table.ColCount()); ++c)
            kept.emplace_back(table.CellText(c, row));
        for (size_t c = 0; c < cols; ++c) {
            const auto from = static_cast<int32_t>(c) - colShift;
            texts[c] = from < 0 ? std::string_view(kept[c]) : cell(r, from);
        }
        table.setRowTexts(row, texts);
    }
}

size_t RowTexts::memoryBytes() const {
    return m_cells.memoryBytes() + vectorBytes(m_rowEnds);
}

size_t TableEdit::memoryBytes() const {
    size_t bytes = sizeof(*this) + vectorBytes(m_changes);
    const auto columnsBytes = [](const std::vector<PackedTexts>& cols) {
        size_t sum = vectorBytes(cols);
        for (const PackedTexts& col : cols)
            sum += col.memoryBytes() - sizeof(PackedTexts);
        return sum;
    };
    for (const Change& change : m_changes)
        bytes += std::visit(
            [&](const auto& c) -> size_t {
                using C = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<C, CellChanged>)
                    return stringBytes(c.before) + stringBytes(c.after);
                else if constexpr (std::is_same_v<C, RowsInserted>)
                    return c.shown ? c.shown->memoryBytes() : 0;
                else if constexpr (std::is_same_v<C, ColsInserted>)
                    return columnsBytes(c.shown);
                else if constexpr (std::is_same_v<C, RowsRemoved>)
                    return c.rows.memoryBytes();
                else if constexpr (std::is_same_v<C, ColsRemoved>)
                    return columnsBytes(c.cols);
                else if constexpr (std::is_same_v<C, RowsReordered>)
                    return vectorBytes(c.from);
                else if constexpr (std::is_same_v<C, RowsRewritten>)
                    return c.beforeAndAfter->first.memoryBytes() + c.beforeAndAfter->second.memoryBytes();
                else if constexpr (std::is_same_v<C, Replaced>)
                    return c.beforeAndAfter->first.rows.memoryBytes() + c.beforeAndAfter->second.rows.memoryBytes();
                else if constexpr (std::is_same_v<C, Imported>) {
                    // The plan's rows, counted whole even where the table still shares them.
                    size_t sum = sizeof(ImportPlan) + vectorBytes(c.plan->rows);
                    for (const TableRow& row : c.plan->rows) {
                        sum += 16 + row.size() * sizeof(uint32_t);
                        for (const CellView cell : row)
                            sum += cell.size();
                    }
                    return sum;
                } else
                    return 0;
            },
            change);
    return bytes;
}

void TableEdit::restore(PhoneTable& table, const Snapshot& snapshot) {
    const PhoneTable::UpdateHold hold(table);
    table.SetFixedRows(0);
    table.SetFixedCols(0);
    // Emptied first, so that no text the table kept beyond its counts shows in the restored table.
    table.SetRowCount(1);
    table.SetColCount(1);
    table.SetCellText(0, 0, {});
    table.forgetCellsBeyondCounts();
    table.SetColCount(snapshot.colCount);
    table.SetRowCount(snapshot.rowCount);
    snapshot.rows.writeTo(table, 0, 0);
    table.SetFixedRows(snapshot.fixed.rows);
    table.SetFixedCols(snapshot.fixed.cols);
}

TableEdit::Shift TableEdit::shiftTo(const TableFrame& now) const {
    return {now.titleRow - m_frame.titleRow, now.firstCol - m_frame.firstCol};
}

void TableEdit::undo(PhoneTable& table, const TableFrame& now) const {
    const Shift shift = shiftTo(now);
    {
        std::optional<PhoneTable::UpdateHold> hold;
        if (m_changes.size() > HeldAbove)
            hold.emplace(table);
        for (auto change = m_changes.rbegin(); change != m_changes.rend(); ++change)
            undoChange(table, *change, shift);
    }
    select(table, m_anchorBefore, m_currentBefore, shift);
}

void TableEdit::redo(PhoneTable& table, const TableFrame& now) const {
    const Shift shift = shiftTo(now);
    {
        std::optional<PhoneTable::UpdateHold> hold;
        if (m_changes.size() > HeldAbove)
            hold.emplace(table);
        for (const Change& change : m_changes)
            redoChange(table, change, shift);
    }
    select(table, m_anchorAfter, m_currentAfter, shift);
}

void TableEdit::select(PhoneTable& table, GridCoord anchor, GridCoord current, Shift shift) const {
    const auto shifted = [&](GridCoord cell) {
        return GridCoord{std::max(cell.col + shift.cols, 0), std::max(cell.row + shift.rows, 0)};
    };
    table.SetAnchorAndCurrent(shifted(anchor), shifted(current));
}

void TableEdit::undoChange(PhoneTable& table, const Change& change, Shift shift) {
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, CellChanged>) {
                if (c.col + shift.cols >= 0 && c.row + shift.rows >= 0)
                    table.SetCellText(c.col + shift.cols, c.row + shift.rows, c.before);
            } else if constexpr (std::is_same_v<C, RowsInserted>) {
                table.RemoveRows(c.first + shift.rows, c.count);
            } else if constexpr (std::is_same_v<C, ColsInserted>) {
                for (int32_t i = 0; i < c.count; ++i)
                    table.RemoveCol(c.first + shift.cols);
            } else if constexpr (std::is_same_v<C, RowsRemoved>) {
                table.InsertRows(c.first + shift.rows, c.rows.rowCount());
                c.rows.writeTo(table, c.first + shift.rows, shift.cols);
            } else if constexpr (std::is_same_v<C, ColsRemoved>) {
                for (size_t i = 0; i < c.cols.size(); ++i)
                    table.InsertCol(c.first + shift.cols + static_cast<int32_t>(i),
                                    columnCells(c.cols[i], shift.rows, table.RowCount()));
            } else if constexpr (std::is_same_v<C, Moved>) {
                if (c.row)
                    table.MoveRow(c.to + shift.rows, c.from + shift.rows);
                else
                    table.MoveCol(c.to + shift.cols, c.from + shift.cols);
            } else if constexpr (std::is_same_v<C, RowsReordered>) {
                std::vector<int32_t> back(c.from.size());
                for (size_t i = 0; i < c.from.size(); ++i)
                    back[static_cast<size_t>(c.from[i])] = static_cast<int32_t>(i);
                table.reorderRows(c.first + shift.rows, back);
            } else if constexpr (std::is_same_v<C, RowsRewritten>) {
                c.beforeAndAfter->first.writeTo(table, c.first + shift.rows, shift.cols);
            } else if constexpr (std::is_same_v<C, FixedChanged>) {
                table.SetFixedRows(c.before.rows);
                table.SetFixedCols(c.before.cols);
            } else if constexpr (std::is_same_v<C, Replaced>) {
                if (shift.rows != 0 || shift.cols != 0)
                    throw std::logic_error("a table replaced whole is taken back in another frame");
                restore(table, c.beforeAndAfter->first);
            } else if constexpr (std::is_same_v<C, Imported>) {
                if (shift.rows != 0 || shift.cols != 0)
                    throw std::logic_error("an import is taken back in another frame");
                revertImport(table, *c.plan);
            }
        },
        change);
}

void TableEdit::redoChange(PhoneTable& table, const Change& change, Shift shift) {
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, CellChanged>) {
                if (c.col + shift.cols >= 0 && c.row + shift.rows >= 0)
                    table.SetCellText(c.col + shift.cols, c.row + shift.rows, c.after);
            } else if constexpr (std::is_same_v<C, RowsInserted>) {
                table.InsertRows(c.first + shift.rows, c.count);
                if (c.shown)
                    c.shown->writeTo(table, c.first + shift.rows, shift.cols);
            } else if constexpr (std::is_same_v<C, ColsInserted>) {
                for (int32_t i = 0; i < c.count; ++i) {
                    const int32_t col = c.first + shift.cols + i;
                    if (c.shown.empty())
                        table.InsertCol(col);
                    else
                        table.InsertCol(col,
                                        columnCells(c.shown[static_cast<size_t>(i)], shift.rows, table.RowCount()));
                }
            } else if constexpr (std::is_same_v<C, RowsRemoved>) {
                table.RemoveRows(c.first + shift.rows, c.rows.rowCount());
            } else if constexpr (std::is_same_v<C, ColsRemoved>) {
                for (size_t i = 0; i < c.cols.size(); ++i)
                    table.RemoveCol(c.first + shift.cols);
            } else if constexpr (std::is_same_v<C, Moved>) {
                if (c.row)
                    table.MoveRow(c.from + shift.rows, c.to + shift.rows);
                else
                    table.MoveCol(c.from + shift.cols, c.to + shift.cols);
            } else if constexpr (std::is_same_v<C, RowsReordered>) {
                table.reorderRows(c.first + shift.rows, c.from);
            } else if constexpr (std::is_same_v<C, RowsRewritten>) {
                c.beforeAndAfter->second.writeTo(table, c.first + shift.rows, shift.cols);
            } else if constexpr (std::is_same_v<C, FixedChanged>) {
                table.SetFixedRows(c.after.rows);
                table.SetFixedCols(c.after.cols);
            } else if constexpr (std::is_same_v<C, Replaced>) {
                if (shift.rows != 0 || shift.cols != 0)
                    throw std::logic_error("a table replaced whole is made again in another frame");
                restore(table, c.beforeAndAfter->second);
            } else if constexpr (std::is_same_v<C, Imported>) {
                if (shift.rows != 0 || shift.cols != 0)
                    throw std::logic_error("an import is made again in another frame");
                applyImport(table, *c.plan);
            }
        },
        change);
}

TableEditRecorder::TableEditRecorder(PhoneTable& table) : m_table(table) {
    m_table.addObserver(this);
}

TableEditRecorder::~TableEditRecorder() {
    m_table.removeObserver(this);
}

void TableEditRecorder::begin(const TableFrame& frame) {
    m_edit = TableEdit();
    m_edit.m_frame = frame;
    m_edit.m_anchorBefore = m_table.Anchor();
    m_edit.m_currentBefore = m_table.Current();
    m_before.clear();
    m_recording = true;
}

TableEdit TableEditRecorder::finish() {
    m_recording = false;
    m_before.clear();
    m_edit.m_anchorAfter = m_table.Anchor();
    m_edit.m_currentAfter = m_table.Current();
    m_edit.m_changes.shrink_to_fit();
    return std::exchange(m_edit, TableEdit());
}

void TableEditRecorder::applyImport(const std::shared_ptr<const ImportPlan>& plan) {
    if (!m_recording) {
        dialdex::applyImport(m_table, *plan);
        return;
    }
    m_paused = true;
    try {
        dialdex::applyImport(m_table, *plan);
    } catch (...) {
        m_paused = false;
        throw;
    }
    m_paused = false;
    m_edit.m_changes.emplace_back(TableEdit::Imported{plan});
}

bool TableEditRecorder::unrecorded() {
    if (m_recording)
        return m_paused;
    if (m_watching && m_unrecorded)
        m_unrecorded();
    return true;
}

void TableEditRecorder::cellAboutToChange(int32_t col, int32_t row) {
    if (unrecorded())
        return;
    m_cellBefore = m_table.CellText(col, row);
}

void TableEditRecorder::cellChanged(int32_t col, int32_t row) {
    if (!m_recording || m_paused)
        return;
    std::string after(m_table.CellText(col, row));
    if (after != m_cellBefore)
        m_edit.m_changes.emplace_back(TableEdit::CellChanged{col, row, std::move(m_cellBefore), std::move(after)});
}

std::vector<PackedTexts> TableEditRecorder::columns(int32_t first, int32_t count) const {
    std::vector<PackedTexts> cols(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i) {
        PackedTexts& col = cols[static_cast<size_t>(i)];
        for (int32_t r = 0; r < m_table.RowCount(); ++r)
            col.push(m_table.CellText(first + i, r));
        col.dropEmptyEnd();
    }
    return cols;
}

TableEdit::Snapshot TableEditRecorder::snapshot() const {
    return {m_table.RowCount(),
            m_table.ColCount(),
            {m_table.FixedRows(), m_table.FixedCols()},
            RowTexts::of(m_table, 0, m_table.RowCount())};
}

void TableEditRecorder::tableAboutToChange(const TableChange& change) {
    if (unrecorded())
        return;
    Before before{change, {}, {}, {}};
    switch (change.kind) {
    case Kind::RemoveRows:
        before.rows = RowTexts::of(m_table, change.first, change.count);
        break;
    case Kind::RemoveCols:
        before.cols = columns(change.first, change.count);
        break;
    case Kind::RowsChanged:
        if (!change.order)
            before.rows = RowTexts::of(m_table, change.first, change.count);
        break;
    case Kind::Reset:
        before.snapshot =
            change.cellsKept ? TableEdit::Snapshot{0, 0, {m_table.FixedRows(), m_table.FixedCols()}, {}} : snapshot();
        break;
    case Kind::InsertRows:
    case Kind::InsertCols:
    case Kind::MoveRow:
    case Kind::MoveCol:
        break;
    }
    m_before.push_back(std::move(before));
}

void TableEditRecorder::tableChanged(const TableChange& change) {
    if (!m_recording || m_paused || m_before.empty())
        return;
    // Notices come in pairs, in order; an exchange of two rows tells both before either has changed.
    Before before = std::move(m_before.front());
    m_before.pop_front();
    std::vector<TableEdit::Change>& changes = m_edit.m_changes;
    switch (change.kind) {
    case Kind::InsertRows:
        changes.emplace_back(TableEdit::RowsInserted{
            change.first, change.count,
            change.emptyCells ? nullptr
                              : std::make_unique<RowTexts>(RowTexts::of(m_table, change.first, change.count))});
        break;
    case Kind::InsertCols:
        changes.emplace_back(TableEdit::ColsInserted{change.first, change.count,
                                                     change.emptyCells ? std::vector<PackedTexts>()
                                                                       : columns(change.first, change.count)});
        break;
    case Kind::RemoveRows:
        changes.emplace_back(TableEdit::RowsRemoved{change.first, std::move(before.rows)});
        break;
    case Kind::RemoveCols:
        changes.emplace_back(TableEdit::ColsRemoved{change.first, std::move(before.cols)});
        break;
    case Kind::MoveRow:
    case Kind::MoveCol:
        changes.emplace_back(TableEdit::Moved{change.kind == Kind::MoveRow, change.first, change.to});
        break;
    case Kind::RowsChanged:
        if (change.order)
            changes.emplace_back(TableEdit::RowsReordered{change.first, *change.order});
        else
            changes.emplace_back(TableEdit::RowsRewritten{
                change.first, std::make_unique<std::pair<RowTexts, RowTexts>>(
                                  std::move(before.rows), RowTexts::of(m_table, change.first, change.count))});
        break;
    case Kind::Reset:
        if (change.cellsKept)
            changes.emplace_back(
                TableEdit::FixedChanged{before.snapshot.fixed, {m_table.FixedRows(), m_table.FixedCols()}});
        else
            changes.emplace_back(
                TableEdit::Replaced{std::make_unique<std::pair<TableEdit::Snapshot, TableEdit::Snapshot>>(
                    std::move(before.snapshot), snapshot())});
        break;
    }
}

} // namespace dialdex
