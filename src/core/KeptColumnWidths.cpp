#include "core/KeptColumnWidths.h"

#include "core/MoveItem.h"

#include <algorithm>
#include <utility>

namespace dialdex {

namespace {

using Kind = TableChange::Kind;

// Rows changed at once beyond which measuring every column again costs less than following each cell.
constexpr int32_t FewRowsAtLeast = 64;

} // namespace

KeptColumnWidths::KeptColumnWidths(PhoneTable& table) : m_table(table) {
    m_table.addObserver(this);
}

KeptColumnWidths::~KeptColumnWidths() {
    m_table.removeObserver(this);
}

void KeptColumnWidths::setMeasure(const TextMeasure& measure) {
    m_measure = measure;
    m_bounds.emplace(m_measure);
    forget();
}

std::vector<int> KeptColumnWidths::widths() {
    const auto colCount = static_cast<size_t>(m_table.ColCount());
    if (m_columns.size() != colCount) {
        m_columns.assign(colCount, Column());
    }
    std::vector<bool> unknown(colCount);
    bool any = false;
    for (size_t c = 0; c < colCount; ++c)
        any |= unknown[c] = !m_columns[c].known;
    if (any && m_bounds) {
        const std::vector<ColumnWidest> measured = widestTexts(m_table, m_measure, *m_bounds, unknown);
        for (size_t c = 0; c < colCount; ++c)
            if (unknown[c])
                m_columns[c] = {measured[c], {}, true};
    }
    std::vector<int> result(colCount);
    for (size_t c = 0; c < colCount; ++c)
        result[c] = columnWidthOf(m_columns[c].widest.width);
    return result;
}

void KeptColumnWidths::forget() {
    for (Column& column : m_columns)
        column.known = false;
}

bool KeptColumnWidths::fewRows(int32_t count) const {
    return count <= std::max(FewRowsAtLeast, m_table.RowCount() / 64);
}

std::optional<int64_t> KeptColumnWidths::boundOf(std::string_view text) {
    const std::optional<int64_t> bound = (*m_bounds)(text);
    // A measured width is the exact advance rounded to whole pixels, so the bound is rounded the same way.
    return bound ? std::optional<int64_t>((*bound + 32) >> 6) : std::nullopt;
}

void KeptColumnWidths::takeOut(size_t col, std::string_view text) {
    if (!m_bounds || col >= m_columns.size() || !m_columns[col].known || text.empty())
        return;
    Column& column = m_columns[col];
    const std::optional<int64_t> bound = boundOf(text);
    const auto mayReach = [&bound](int64_t width) { return !bound || *bound >= width; };
    const bool widest = mayReach(column.widest.width);
    // A text that may have been as wide as the earlier widest but not as the widest leaves the earlier widest
    // unsure, rather than being measured.
    if (column.before.reaching > 0 && mayReach(column.before.width) && !widest)
        column.before.reaching = 0;
    if (!widest)
        return;
    // The text that widened the column past the earlier widest is not among the cells counted at it.
    const int width = m_measure.width(text);
    if (width == column.before.width)
        --column.before.reaching;
    // Only the cells found to reach a width are counted, so a count at 0 means no reaching cell is known.
    if (width >= column.widest.width && --column.widest.reaching <= 0) {
        column.widest = std::exchange(column.before, ColumnWidest());
        column.known = column.widest.reaching > 0;
    }
}

void KeptColumnWidths::putIn(size_t col, std::string_view text) {
    if (!m_bounds || col >= m_columns.size() || !m_columns[col].known || text.empty())
        return;
    Column& column = m_columns[col];
    const std::optional<int64_t> bound = boundOf(text);
    // A text that may reach the widest is measured: one that reaches it is one more cell known to, so that a row
    // taken out and put back (an undone delete, redone) leaves its column known rather than to be measured whole.
    std::optional<int> width;
    if (!bound || *bound >= column.widest.width)
        width = m_measure.width(text);
    if (width && *width > column.widest.width) {
        column.before = std::exchange(column.widest, ColumnWidest{*width, 1});
        return;
    }
    if (width && *width == column.widest.width)
        ++column.widest.reaching;
    // A text wider than the earlier widest would make it wrong again once the widest is taken out.
    if (width ? *width > column.before.width : !bound || *bound > column.before.width)
        column.before.reaching = 0;
}

void KeptColumnWidths::takeOutRows(int32_t first, int32_t count) {
    const int32_t last = std::min(first + count, m_table.RowCount());
    for (int32_t r = std::max(first, 0); r < last; ++r) {
        size_t c = 0;
        m_table.RowCells(r).forEachCell(m_columns.size(), [&](std::string_view text) { takeOut(c++, text); });
    }
}

void KeptColumnWidths::putInRows(int32_t first, int32_t count) {
    const int32_t last = std::min(first + count, m_table.RowCount());
    for (int32_t r = std::max(first, 0); r < last; ++r) {
        size_t c = 0;
        m_table.RowCells(r).forEachCell(m_columns.size(), [&](std::string_view text) { putIn(c++, text); });
    }
}

void KeptColumnWidths::cellAboutToChange(int32_t col, int32_t row) {
    if (row < m_table.RowCount() && col < m_table.ColCount())
        takeOut(static_cast<size_t>(col), m_table.CellText(col, row));
}

void KeptColumnWidths::cellChanged(int32_t col, int32_t row) {
    if (row < m_table.RowCount() && col < m_table.ColCount())
        putIn(static_cast<size_t>(col), m_table.CellText(col, row));
}

void KeptColumnWidths::tableAboutToChange(const TableChange& change) {
    if (change.cellsKept || change.reordered)
        return;
    switch (change.kind) {
    case Kind::RemoveRows:
    case Kind::RowsChanged:
        if (fewRows(change.count))
            takeOutRows(change.first, change.count);
        else
            forget();
        break;
    case Kind::Reset:
        forget();
        break;
    default:
        break;
    }
}

void KeptColumnWidths::tableChanged(const TableChange& change) {
    if (change.cellsKept || change.reordered)
        return;
    const auto first = static_cast<size_t>(std::max(change.first, 0));
    switch (change.kind) {
    case Kind::InsertRows:
    case Kind::RowsChanged:
        if (fewRows(change.count))
            putInRows(change.first, change.count);
        else
            forget();
        break;
    case Kind::InsertCols:
        // Columns the table inserts empty are known to be; columns a wider count shows may hold texts.
        if (first <= m_columns.size())
            m_columns.insert(m_columns.begin() + static_cast<std::ptrdiff_t>(first), static_cast<size_t>(change.count),
                             Column{{}, {}, change.emptyCells});
        break;
    case Kind::RemoveCols:
        if (first < m_columns.size())
            m_columns.erase(m_columns.begin() + static_cast<std::ptrdiff_t>(first),
                            m_columns.begin() +
                                static_cast<std::ptrdiff_t>(std::min(m_columns.size(), first + change.count)));
        break;
    case Kind::MoveCol:
        if (first < m_columns.size() && static_cast<size_t>(change.to) < m_columns.size())
            moveItem(m_columns, first, static_cast<size_t>(change.to));
        break;
    case Kind::Reset:
        forget();
        break;
    default:
        break;
    }
}

} // namespace dialdex
