#include "core/PhoneTable.h"

#include "core/DialdexError.h"
#include "core/MoveItem.h"

#include <algorithm>
#include <utility>

namespace dialdex {

namespace {

const std::string emptyText;
const std::vector<std::string> emptyRow;

int32_t clampIndex(int32_t value, int32_t low, int32_t high) {
    return std::max(low, std::min(value, high));
}

} // namespace

PhoneTable::PhoneTable() = default;

void PhoneTable::SetColCount(int32_t n) {
    n = std::max<int32_t>(n, 1);
    if (n == m_colCount)
        return;
    if (m_fixedCols >= n)
        m_fixedCols = n - 1;
    m_colCount = n;
    m_anchor.col = std::min(m_anchor.col, n - 1);
    m_current.col = std::min(m_current.col, n - 1);
    notifyStructure();
}

void PhoneTable::SetRowCount(int32_t n) {
    n = std::max<int32_t>(n, 1);
    if (n == m_rowCount)
        return;
    if (m_fixedRows >= n)
        m_fixedRows = n - 1;
    m_rowCount = n;
    m_anchor.row = std::min(m_anchor.row, n - 1);
    m_current.row = std::min(m_current.row, n - 1);
    notifyStructure();
}

void PhoneTable::SetFixedCols(int32_t n) {
    if (n < 0)
        throw DialdexError("Grid index out of range");
    if (n >= m_colCount)
        throw DialdexError("Fixed column count must be less then column count");
    m_fixedCols = n;
    m_anchor.col = std::max(m_anchor.col, n);
    m_current.col = std::max(m_current.col, n);
    notifyStructure();
}

void PhoneTable::SetFixedRows(int32_t n) {
    if (n < 0)
        throw DialdexError("Grid index out of range");
    if (n >= m_rowCount)
        throw DialdexError("Fixed row count must be less then row count");
    m_fixedRows = n;
    m_anchor.row = std::max(m_anchor.row, n);
    m_current.row = std::max(m_current.row, n);
    notifyStructure();
}

const std::string& PhoneTable::CellText(int32_t col, int32_t row) const {
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= m_rows.size())
        return emptyText;
    const auto& cells = m_rows[static_cast<size_t>(row)];
    if (static_cast<size_t>(col) >= cells.size())
        return emptyText;
    return cells[static_cast<size_t>(col)];
}

void PhoneTable::SetCellText(int32_t col, int32_t row, std::string_view text) {
    if (col < 0 || row < 0)
        throw DialdexError("Grid index out of range");
    text = text.substr(0, MaxCellLength);
    if (text.empty() && CellText(col, row).empty())
        return;
    ensureRowStored(row);
    auto& cells = m_rows[static_cast<size_t>(row)];
    if (static_cast<size_t>(col) >= cells.size())
        cells.resize(static_cast<size_t>(col) + 1);
    cells[static_cast<size_t>(col)].assign(text);
    notifyCell(col, row);
}

void PhoneTable::ClearCells() {
    const size_t rows = std::min(m_rows.size(), static_cast<size_t>(m_rowCount));
    for (size_t r = 0; r < rows; ++r) {
        auto& cells = m_rows[r];
        const size_t cols = std::min(cells.size(), static_cast<size_t>(m_colCount));
        for (size_t c = 0; c < cols; ++c)
            cells[c].clear();
    }
    notifyStructure();
}

GridRect PhoneTable::SelectionRect() const {
    return {std::min(m_anchor.col, m_current.col), std::min(m_anchor.row, m_current.row),
            std::max(m_anchor.col, m_current.col), std::max(m_anchor.row, m_current.row)};
}

void PhoneTable::SetSelectionRect(const GridRect& rect) {
    SetAnchorAndCurrent({rect.Left, rect.Top}, {rect.Right, rect.Bottom});
}

void PhoneTable::SetAnchorAndCurrent(GridCoord anchor, GridCoord current) {
    if (anchor == m_anchor && current == m_current)
        return;
    m_anchor = anchor;
    m_current = current;
    notifySelection();
}

bool PhoneTable::IsSelected(int32_t col, int32_t row) const {
    const GridRect r = SelectionRect();
    return col >= r.Left && col <= r.Right && row >= r.Top && row <= r.Bottom;
}

void PhoneTable::InsertRows(int32_t index, int32_t count) {
    if (count <= 0)
        return;
    index = clampIndex(index, 0, m_rowCount);
    if (static_cast<size_t>(index) < m_rows.size())
        m_rows.insert(m_rows.begin() + index, static_cast<size_t>(count), std::vector<std::string>());
    m_rowCount += count;
    notifyStructure();
}

void PhoneTable::InsertCol(int32_t index) {
    index = clampIndex(index, 0, m_colCount);
    for (auto& cells : m_rows)
        if (static_cast<size_t>(index) < cells.size())
            cells.insert(cells.begin() + index, std::string());
    ++m_colCount;
    notifyStructure();
}

void PhoneTable::RemoveRows(int32_t index, int32_t count) {
    if (index < 0 || index >= m_rowCount || count <= 0)
        return;
    count = std::min(count, m_rowCount - index);
    if (static_cast<size_t>(index) < m_rows.size())
        m_rows.erase(m_rows.begin() + index, m_rows.begin() + std::min<size_t>(m_rows.size(), index + count));
    const int32_t remaining = std::max<int32_t>(m_rowCount - count, 1);
    if (m_fixedRows >= remaining)
        m_fixedRows = remaining - 1;
    m_rowCount = remaining;
    m_anchor.row = std::min(m_anchor.row, remaining - 1);
    m_current.row = std::min(m_current.row, remaining - 1);
    notifyStructure();
}

void PhoneTable::RemoveCol(int32_t index) {
    if (index < 0 || index >= m_colCount)
        return;
    for (auto& cells : m_rows)
        if (static_cast<size_t>(index) < cells.size())
            cells.erase(cells.begin() + index);
    const int32_t remaining = std::max<int32_t>(m_colCount - 1, 1);
    if (m_fixedCols >= remaining)
        m_fixedCols = remaining - 1;
    m_colCount = remaining;
    m_anchor.col = std::min(m_anchor.col, remaining - 1);
    m_current.col = std::min(m_current.col, remaining - 1);
    notifyStructure();
}

void PhoneTable::MoveRow(int32_t from, int32_t to) {
    if (from == to || from < 0 || to < 0 || from >= m_rowCount || to >= m_rowCount)
        return;
    ensureRowStored(std::max(from, to));
    MoveItem(m_rows, static_cast<size_t>(from), static_cast<size_t>(to));
    notifyStructure();
}

void PhoneTable::MoveCol(int32_t from, int32_t to) {
    if (from == to || from < 0 || to < 0 || from >= m_colCount || to >= m_colCount)
        return;
    const size_t needed = static_cast<size_t>(std::max(from, to)) + 1;
    for (auto& cells : m_rows) {
        if (cells.size() <= static_cast<size_t>(std::min(from, to)))
            continue;
        if (cells.size() < needed)
            cells.resize(needed);
        MoveItem(cells, static_cast<size_t>(from), static_cast<size_t>(to));
    }
    notifyStructure();
}

void PhoneTable::ExchangeRows(int32_t a, int32_t b) {
    if (a == b || a < 0 || b < 0)
        return;
    ensureRowStored(std::max(a, b));
    std::swap(m_rows[static_cast<size_t>(a)], m_rows[static_cast<size_t>(b)]);
    notifyStructure();
}

const std::vector<std::string>& PhoneTable::RowCells(int32_t row) const {
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return emptyRow;
    return m_rows[static_cast<size_t>(row)];
}

void PhoneTable::EndUpdate() {
    if (m_updateDepth > 0 && --m_updateDepth == 0 && m_changedWhileHeld) {
        m_changedWhileHeld = false;
        if (m_observer)
            m_observer->structureChanged();
    }
}

void PhoneTable::ensureRowStored(int32_t row) {
    if (static_cast<size_t>(row) >= m_rows.size())
        m_rows.resize(static_cast<size_t>(row) + 1);
}

void PhoneTable::notifyCell(int32_t col, int32_t row) {
    if (m_updateDepth > 0)
        m_changedWhileHeld = true;
    else if (m_observer)
        m_observer->cellChanged(col, row);
}

void PhoneTable::notifyStructure() {
    if (m_updateDepth > 0)
        m_changedWhileHeld = true;
    else if (m_observer)
        m_observer->structureChanged();
}

void PhoneTable::notifySelection() {
    if (m_updateDepth > 0)
        m_changedWhileHeld = true;
    else if (m_observer)
        m_observer->selectionChanged();
}

} // namespace dialdex
