#include "core/CellFinder.h"

#include "core/AsciiCase.h"
#include "core/ShortText.h"
#include "core/TextEncoding.h"

#include <algorithm>

namespace dialdex {

namespace {

// Whether search occurs in text with a-z and A-Z counted equal: only places that start with the first letter in
// either case and go on with the second are compared further.
bool containsFolded(std::string_view text, std::string_view search) {
    const char upper = upperAscii(search.front());
    const char lower = upper >= 'A' && upper <= 'Z' ? static_cast<char>(upper - 'A' + 'a') : upper;
    const char second = search.size() > 1 ? upperAscii(search[1]) : 0;
    const std::string_view rest = search.substr(1);
    for (size_t i = 0; i + search.size() <= text.size(); ++i) {
        const char c = text[i];
        if ((c == upper || c == lower) && (rest.empty() || upperAscii(text[i + 1]) == second) &&
            equalIgnoringAsciiCase(text.substr(i + 1, rest.size()), rest))
            return true;
    }
    return false;
}

} // namespace

bool cellMatches(std::string_view cellText, std::string_view searchText, uint8_t options) {
    if (searchText.empty())
        return false;
    const bool matchCase = (options & FindMatchCase) != 0;
    // A whole cell is settled by comparing it, without a search inside it first.
    if ((options & FindWholeCell) != 0)
        return matchCase ? cellText == searchText : equalIgnoringAsciiCase(cellText, searchText);
    return matchCase ? cellText.find(searchText) != std::string_view::npos : containsFolded(cellText, searchText);
}

std::optional<GridCoord> CellFinder::FindFirstCell(const PhoneTable& table, std::string text, uint8_t options) {
    if (text.size() > MaxTextLength)
        text.resize(MaxTextLength);
    m_text = std::move(text);
    m_options = options;
    return scanFrom(table, table.FixedCols(), table.FixedRows());
}

std::optional<GridCoord> CellFinder::FindNextCell(const PhoneTable& table) {
    if (!m_lastHit)
        return scanFrom(table, table.FixedCols(), table.FixedRows());
    int32_t col = m_lastHit->col;
    int32_t row = m_lastHit->row + 1;
    // The table may have been edited (or its fixed rows and columns changed) since the hit.
    if (col < table.FixedCols()) {
        col = table.FixedCols();
        row = table.FixedRows();
    }
    return scanFrom(table, col, std::max(row, table.FixedRows()));
}

// The cells to search are column col from row on, and every later column from the first non-fixed row; the first
// of them in column order is the hit. Row by row, a hit in some column leaves only the columns before it to look
// at in the rows below, and a hit in column col itself is the first of all.
std::optional<GridCoord> CellFinder::scanFrom(const PhoneTable& table, int32_t col, int32_t row) {
    m_lastHit.reset();
    if (m_text.empty())
        return std::nullopt;
    m_windows1252Text = m_utf8OrWindows1252 ? windows1252Of(m_text) : std::nullopt;
    m_asciiText = isAscii(m_text) && !m_shownText;
    m_shortestMatch = m_shownText ? 0 : std::min(m_text.size(), m_windows1252Text.value_or(m_text).size());
    int32_t hitCol = table.ColCount();
    int32_t hitRow = 0;
    for (int32_t r = table.FixedRows(); r < table.RowCount() && hitCol > col; ++r) {
        const RowView cells = table.RowCells(r);
        const auto stored = static_cast<int32_t>(cells.size());
        const TableRow::Packed packed = cells.block().packed();
        // Column 0 may be kept apart from the row's block, which then holds the columns after it.
        const auto apart = static_cast<int32_t>(cells.blockStart());
        const auto cellAt = [&](int32_t c) -> std::string_view {
            if (c >= stored)
                return {};
            if (c < apart)
                return cells.apart();
            const auto at = static_cast<size_t>(c - apart);
            if (packed.ends16)
                return std::string_view(packed.bytes + (at ? packed.ends16[at - 1] : 0),
                                        packed.ends16[at] - (at ? packed.ends16[at - 1] : 0));
            if (packed.ends32)
                return std::string_view(packed.bytes + (at ? packed.ends32[at - 1] : 0),
                                        packed.ends32[at] - (at ? packed.ends32[at - 1] : 0));
            return cells.block()[at];
        };
        // Cells beyond those stored are empty, and an empty cell matches nothing.
        const int32_t last = std::min(hitCol, stored);
        for (int32_t c = r >= row ? col : col + 1; c < last; ++c)
            if (const std::string_view cell = cellAt(c); cell.size() >= m_shortestMatch && matches(cell)) {
                hitCol = c;
                hitRow = r;
                break;
            }
    }
    if (hitCol < table.ColCount())
        m_lastHit = GridCoord{hitCol, hitRow};
    return m_lastHit;
}

bool CellFinder::matches(std::string_view cell) const {
    if (m_asciiText || isAscii(cell))
        return cellMatches(cell, m_text, m_options);
    if (m_utf8OrWindows1252) {
        if (isValidUtf8(cell))
            return cellMatches(cell, m_text, m_options);
        return m_windows1252Text && cellMatches(cell, *m_windows1252Text, m_options);
    }
    return cellMatches(m_shownText ? std::string_view(m_shownText(cell)) : cell, m_text, m_options);
}

} // namespace dialdex
