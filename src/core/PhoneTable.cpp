#include "core/PhoneTable.h"

#include "core/DialdexError.h"
#include "core/MoveItem.h"
#include "core/ShortText.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace dialdex {

namespace {

using Kind = TableChange::Kind;

int32_t clampIndex(int32_t value, int32_t low, int32_t high) {
    return std::max(low, std::min(value, high));
}

} // namespace

const TableRow PhoneTable::s_noCells;

PhoneTable::PhoneTable() = default;

void PhoneTable::SetColCount(int32_t n) {
    n = std::max<int32_t>(n, 1);
    if (n == m_colCount)
        return;
    const bool fixedLowered = m_fixedCols >= n;
    const TableChange notice = fixedLowered     ? TableChange{Kind::Reset}
                               : n > m_colCount ? TableChange{Kind::InsertCols, m_colCount, n - m_colCount}
                                                : TableChange{Kind::RemoveCols, n, m_colCount - n};
    reshape(notice, [&] {
        if (fixedLowered)
            m_fixedCols = n - 1;
        m_cellsBeyondCols = m_cellsBeyondCols || n < m_colCount;
        m_colCount = n;
        clampSelection();
    });
}

void PhoneTable::SetRowCount(int32_t n) {
    n = std::max<int32_t>(n, 1);
    if (n == m_rowCount)
        return;
    const bool fixedLowered = m_fixedRows >= n;
    const TableChange notice = fixedLowered     ? TableChange{Kind::Reset}
                               : n > m_rowCount ? TableChange{Kind::InsertRows, m_rowCount, n - m_rowCount}
                                                : TableChange{Kind::RemoveRows, n, m_rowCount - n};
    reshape(notice, [&] {
        if (fixedLowered)
            m_fixedRows = n - 1;
        m_rowCount = n;
        clampSelection();
    });
}

void PhoneTable::SetFixedCols(int32_t n) {
    if (n < 0)
        throw DialdexError("Grid index out of range");
    if (n >= m_colCount)
        throw DialdexError("Fixed column count must be less then column count");
    reshape(keptCellsReset(), [&] {
        m_fixedCols = n;
        m_anchor.col = std::max(m_anchor.col, n);
        m_current.col = std::max(m_current.col, n);
    });
}

void PhoneTable::SetFixedRows(int32_t n) {
    if (n < 0)
        throw DialdexError("Grid index out of range");
    if (n >= m_rowCount)
        throw DialdexError("Fixed row count must be less then row count");
    reshape(keptCellsReset(), [&] {
        m_fixedRows = n;
        m_anchor.row = std::max(m_anchor.row, n);
        m_current.row = std::max(m_current.row, n);
    });
}

CellView PhoneTable::CellText(int32_t col, int32_t row) const {
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= m_rows.size())
        return {};
    if (m_labels && col == 0)
        return (*m_labels)[static_cast<size_t>(row)];
    return m_rows[static_cast<size_t>(row)][blockCol(col)];
}

void PhoneTable::SetCellText(int32_t col, int32_t row, std::string_view text) {
    if (col < 0 || row < 0)
        throw DialdexError("Grid index out of range");
    text = shortText(text);
    if (text.empty() && CellText(col, row).empty())
        return;
    for (TableObserver* observer : m_observers)
        if (m_updateDepth == 0 || observer->followsHeldChanges())
            observer->cellAboutToChange(col, row);
    ensureRowStored(row);
    if (m_labels && col == 0)
        m_labels->set(static_cast<size_t>(row), text);
    else
        m_rows[static_cast<size_t>(row)].setCell(blockCol(col), text);
    m_cellsBeyondCols = m_cellsBeyondCols || col >= m_colCount;
    notifyCell(col, row);
}

void PhoneTable::setRowTexts(int32_t row, const std::vector<std::string_view>& texts) {
    if (row < 0)
        throw DialdexError("Grid index out of range");
    if (texts.empty())
        return;
    // A row read from a file almost never holds a text beyond the limit; only then is a cut copy made.
    const bool tooLong =
        std::any_of(texts.begin(), texts.end(), [](std::string_view text) { return text.size() > MaxTextLength; });
    std::vector<std::string_view> cut;
    if (tooLong)
        std::transform(texts.begin(), texts.end(), std::back_inserter(cut), shortText);
    const std::vector<std::string_view>& stored = tooLong ? cut : texts;
    ensureRowStored(row);
    reshape(TableChange{Kind::RowsChanged, row, 1}, [&] {
        const size_t apart = m_labels ? 1 : 0;
        if (m_labels)
            m_labels->set(static_cast<size_t>(row), stored.front());
        if (stored.size() > apart)
            m_rows[static_cast<size_t>(row)].setCells(stored.data() + apart, stored.size() - apart);
    });
    m_cellsBeyondCols = m_cellsBeyondCols || stored.size() > static_cast<size_t>(m_colCount);
}

void PhoneTable::ClearCells() {
    reshape(TableChange{Kind::RowsChanged, 0, m_rowCount}, [&] {
        const size_t rows = std::min(m_rows.size(), static_cast<size_t>(m_rowCount));
        const size_t blockCols = blockCol(m_colCount);
        for (size_t r = 0; r < rows; ++r) {
            if (m_labels)
                m_labels->set(r, {});
            if (blockCols > 0)
                m_rows[r].clearFirst(blockCols);
        }
    });
}

void PhoneTable::forgetCellsBeyondCounts() {
    if (m_rows.size() > static_cast<size_t>(m_rowCount)) {
        m_rows.resize(static_cast<size_t>(m_rowCount));
        if (m_labels)
            m_labels->resize(m_rows.size());
    }
    // Looking at every row costs as much as the rows there are, so only a table that may hold such cells does.
    if (!m_cellsBeyondCols)
        return;
    const size_t cols = blockCol(m_colCount);
    for (TableRow& row : m_rows)
        if (row.size() > cols)
            row = row.firstCells(cols);
    m_cellsBeyondCols = false;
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
    // Rows inserted among the fixed ones change what the fixed rows show.
    const TableChange notice =
        index < m_fixedRows ? TableChange{Kind::Reset} : TableChange{Kind::InsertRows, index, count, 0, true};
    reshape(notice, [&] {
        if (static_cast<size_t>(index) < m_rows.size()) {
            m_rows.insert(m_rows.begin() + index, static_cast<size_t>(count), TableRow());
            if (m_labels)
                m_labels->insert(static_cast<size_t>(index), static_cast<size_t>(count));
        }
        m_rowCount += count;
    });
}

void PhoneTable::InsertCol(int32_t index) {
    InsertCol(index, {});
}

void PhoneTable::InsertCol(int32_t index, const std::vector<std::string>& texts) {
    index = clampIndex(index, 0, m_colCount);
    const TableChange notice =
        index < m_fixedCols ? TableChange{Kind::Reset} : TableChange{Kind::InsertCols, index, 1, 0, texts.empty()};
    reshape(notice, [&] {
        if (m_labels && index == 0)
            joinLabels();
        const size_t shown = std::min(texts.size(), static_cast<size_t>(m_rowCount));
        for (size_t r = shown; r-- > m_rows.size();)
            if (!texts[r].empty()) {
                ensureRowStored(static_cast<int32_t>(r));
                break;
            }
        for (size_t r = 0; r < m_rows.size(); ++r) {
            const std::string_view text = r < shown ? shortText(texts[r]) : std::string_view();
            m_rows[r].insertCell(blockCol(index), text);
        }
        ++m_colCount;
    });
}

void PhoneTable::insertNumberingCol() {
    const TableChange notice = 0 < m_fixedCols ? TableChange{Kind::Reset} : TableChange{Kind::InsertCols, 0, 1};
    reshape(notice, [&] {
        if (m_labels)
            joinLabels();
        ensureRowStored(m_rowCount - 1);
        m_labels.emplace(m_rows.size(), static_cast<uint32_t>(m_rowCount));
        ++m_colCount;
    });
}

void PhoneTable::RemoveRows(int32_t index, int32_t count) {
    if (index < 0 || index >= m_rowCount || count <= 0)
        return;
    count = std::min(count, m_rowCount - index);
    const int32_t remaining = std::max<int32_t>(m_rowCount - count, 1);
    // The count never falls below 1, and a count at the fixed rows lowers them: both change more than the rows.
    const bool plain = index >= m_fixedRows && m_rowCount - count >= 1 && m_fixedRows < remaining;
    reshape(plain ? TableChange{Kind::RemoveRows, index, count} : TableChange{Kind::Reset}, [&] {
        if (static_cast<size_t>(index) < m_rows.size()) {
            const size_t erased = std::min<size_t>(m_rows.size(), index + count) - static_cast<size_t>(index);
            m_rows.erase(m_rows.begin() + index, m_rows.begin() + index + static_cast<std::ptrdiff_t>(erased));
            if (m_labels)
                m_labels->erase(static_cast<size_t>(index), erased);
        }
        if (m_fixedRows >= remaining)
            m_fixedRows = remaining - 1;
        m_rowCount = remaining;
        clampSelection();
    });
}

void PhoneTable::RemoveCol(int32_t index) {
    if (index < 0 || index >= m_colCount)
        return;
    const int32_t remaining = std::max<int32_t>(m_colCount - 1, 1);
    const bool plain = index >= m_fixedCols && m_colCount > 1 && m_fixedCols < remaining;
    reshape(plain ? TableChange{Kind::RemoveCols, index, 1} : TableChange{Kind::Reset}, [&] {
        if (m_labels && index == 0)
            m_labels.reset();
        else
            for (TableRow& cells : m_rows)
                cells.removeCell(blockCol(index));
        if (m_fixedCols >= remaining)
            m_fixedCols = remaining - 1;
        m_colCount = remaining;
        clampSelection();
    });
}

void PhoneTable::MoveRow(int32_t from, int32_t to) {
    if (from == to || from < 0 || to < 0 || from >= m_rowCount || to >= m_rowCount)
        return;
    const bool plain = from >= m_fixedRows && to >= m_fixedRows;
    reshape(plain ? TableChange{Kind::MoveRow, from, 1, to} : TableChange{Kind::Reset}, [&] {
        ensureRowStored(std::max(from, to));
        moveItem(m_rows, static_cast<size_t>(from), static_cast<size_t>(to));
        if (m_labels)
            m_labels->move(static_cast<size_t>(from), static_cast<size_t>(to));
    });
}

void PhoneTable::MoveCol(int32_t from, int32_t to) {
    if (from == to || from < 0 || to < 0 || from >= m_colCount || to >= m_colCount)
        return;
    const bool plain = from >= m_fixedCols && to >= m_fixedCols;
    reshape(plain ? TableChange{Kind::MoveCol, from, 1, to} : TableChange{Kind::Reset}, [&] {
        if (m_labels && std::min(from, to) == 0)
            joinLabels();
        for (TableRow& cells : m_rows)
            cells.moveCell(blockCol(from), blockCol(to));
    });
}

void PhoneTable::ExchangeRows(int32_t a, int32_t b) {
    if (a == b || a < 0 || b < 0)
        return;
    ensureRowStored(std::max(a, b));
    // Each of the two rows is told, also while an update is held, so that an observer following the changes knows
    // both.
    if (m_updateDepth > 0)
        announceHeldReset();
    const auto exchanged = [](int32_t row) { return TableChange{Kind::RowsChanged, row, 1, 0, false, false, true}; };
    const auto told = [this](const TableObserver* observer) {
        return m_updateDepth == 0 || observer->followsHeldChanges();
    };
    for (const int32_t row : {a, b})
        for (TableObserver* observer : m_observers)
            if (told(observer))
                observer->tableAboutToChange(exchanged(row));
    std::swap(m_rows[static_cast<size_t>(a)], m_rows[static_cast<size_t>(b)]);
    if (m_labels)
        m_labels->swap(static_cast<size_t>(a), static_cast<size_t>(b));
    for (const int32_t row : {a, b})
        for (TableObserver* observer : m_observers)
            if (told(observer))
                observer->tableChanged(exchanged(row));
}

void PhoneTable::reorderRows(int32_t first, const std::vector<int32_t>& from) {
    if (from.empty() || first < 0)
        return;
    ensureRowStored(first + static_cast<int32_t>(from.size()) - 1);
    reshape(TableChange{Kind::RowsChanged, first, static_cast<int32_t>(from.size()), 0, false, false, true, &from},
            [&] {
                std::vector<TableRow> taken(from.size());
                for (size_t i = 0; i < from.size(); ++i)
                    taken[i] = std::move(m_rows[static_cast<size_t>(first) + static_cast<size_t>(from[i])]);
                std::move(taken.begin(), taken.end(), m_rows.begin() + first);
                if (m_labels)
                    m_labels->reorder(static_cast<size_t>(first), from);
            });
}

void PhoneTable::assignRows(int32_t first, const TableRow* rows, size_t count) {
    if (count == 0 || first < 0)
        return;
    const auto cols = static_cast<size_t>(m_colCount);
    // Only the rows that are not already the ones given change, and only they are told.
    size_t firstChanged = count;
    size_t lastChanged = 0;
    for (size_t i = 0; i < count; ++i)
        if (m_labels || !RowCells(first + static_cast<int32_t>(i)).block().sameAs(rows[i])) {
            firstChanged = std::min(firstChanged, i);
            lastChanged = i;
        }
    if (firstChanged == count)
        return;
    const auto changedFirst = first + static_cast<int32_t>(firstChanged);
    reshape(TableChange{Kind::RowsChanged, changedFirst, static_cast<int32_t>(lastChanged - firstChanged + 1)}, [&] {
        ensureRowStored(first + static_cast<int32_t>(count) - 1);
        for (size_t i = firstChanged; i <= lastChanged; ++i) {
            TableRow& mine = m_rows[static_cast<size_t>(first) + i];
            const TableRow& given = rows[i];
            if (m_labels) {
                // The given row's first cell is the label kept apart; the rest are copied into the row's block.
                m_labels->set(static_cast<size_t>(first) + i, given[0]);
                std::vector<std::string_view> texts(cols - 1);
                for (size_t c = 1; c < cols; ++c)
                    texts[c - 1] = given[c];
                if (!texts.empty())
                    mine.setCells(texts.data(), texts.size());
                continue;
            }
            if (mine.sameAs(given))
                continue;
            // Cells beyond the column count are the table's own, so only a row without any is simply shared.
            if (mine.size() <= cols && given.size() <= cols) {
                mine = given;
                continue;
            }
            std::vector<std::string_view> texts(cols);
            for (size_t c = 0; c < cols; ++c)
                texts[c] = given[c];
            mine.setCells(texts.data(), texts.size());
        }
    });
}

void PhoneTable::abandonRows() {
    dialdex::abandonRows(m_rows);
}

void PhoneTable::addObserver(TableObserver* observer) {
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void PhoneTable::removeObserver(TableObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void PhoneTable::EndUpdate() {
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    const bool reset = std::exchange(m_resetWhileHeld, false);
    const bool selection = std::exchange(m_selectionWhileHeld, false);
    if (reset) {
        for (TableObserver* observer : m_observers)
            if (!observer->followsHeldChanges())
                observer->tableChanged(TableChange{Kind::Reset});
    } else if (selection)
        notifySelection();
}

template <typename Change> void PhoneTable::reshape(const TableChange& notice, Change&& change) {
    if (m_updateDepth > 0) {
        announceHeldReset();
        for (TableObserver* observer : m_observers)
            if (observer->followsHeldChanges())
                observer->tableAboutToChange(notice);
        change();
        for (TableObserver* observer : m_observers)
            if (observer->followsHeldChanges())
                observer->tableChanged(notice);
        return;
    }
    for (TableObserver* observer : m_observers)
        observer->tableAboutToChange(notice);
    change();
    for (TableObserver* observer : m_observers)
        observer->tableChanged(notice);
}

// Part of a change of the counts, which observers follow with the selection; so it sends no notice of its own.
void PhoneTable::clampSelection() {
    m_anchor = {std::min(m_anchor.col, m_colCount - 1), std::min(m_anchor.row, m_rowCount - 1)};
    m_current = {std::min(m_current.col, m_colCount - 1), std::min(m_current.row, m_rowCount - 1)};
}

void PhoneTable::ensureRowStored(int32_t row) {
    if (row < 0 || static_cast<size_t>(row) < m_rows.size())
        return;
    m_rows.resize(static_cast<size_t>(row) + 1);
    if (m_labels)
        m_labels->resize(m_rows.size());
}

void PhoneTable::joinLabels() {
    for (size_t r = 0; r < m_rows.size(); ++r)
        m_rows[r].insertCell(0, (*m_labels)[r]);
    m_labels.reset();
}

void PhoneTable::notifyCell(int32_t col, int32_t row) {
    if (m_updateDepth > 0)
        announceHeldReset();
    for (TableObserver* observer : m_observers)
        if (m_updateDepth == 0 || observer->followsHeldChanges())
            observer->cellChanged(col, row);
}

// The first change under a hold announces the reset that EndUpdate completes, to the observers that wait for it.
void PhoneTable::announceHeldReset() {
    if (!std::exchange(m_resetWhileHeld, true))
        for (TableObserver* observer : m_observers)
            if (!observer->followsHeldChanges())
                observer->tableAboutToChange(TableChange{Kind::Reset});
}

TableChange PhoneTable::keptCellsReset() {
    TableChange reset{Kind::Reset};
    reset.cellsKept = true;
    return reset;
}

void PhoneTable::notifySelection() {
    if (m_updateDepth > 0) {
        m_selectionWhileHeld = true;
        return;
    }
    for (TableObserver* observer : m_observers)
        observer->selectionChanged();
}

} // namespace dialdex
