#include "core/CellFinder.h"

#include "core/AsciiCase.h"
#include "core/ShortText.h"

#include <algorithm>

namespace dialdex {

namespace {

// Whether search occurs in text with a-z and A-Z counted equal: only places that start with the first letter in
// either case are compared further.
bool containsFolded(std::string_view text, std::string_view search) {
    const char upper = upperAscii(search.front());
    const char lower = upper >= 'A' && upper <= 'Z' ? static_cast<char>(upper - 'A' + 'a') : upper;
    const std::string_view rest = search.substr(1);
    for (size_t i = 0; i + search.size() <= text.size(); ++i) {
        const char c = text[i];
        if ((c == upper || c == lower) && equalIgnoringAsciiCase(text.substr(i + 1, rest.size()), rest))
            return true;
    }
    return false;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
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

std::optional<GridCoord> CellFinder::scanFrom(const PhoneTable& table, int32_t col, int32_t row) {
    m_lastHit.reset();
    if (m_text.empty())
        return std::nullopt;
    for (int32_t c = col; c < table.ColCount(); ++c) {
        for (int32_t r = (c == col ? row : table.FixedRows()); r < table.RowCount(); ++r) {
            if (matches(table.CellText(c, r))) {
                m_lastHit = GridCoord{c, r};
                return m_lastHit;
            }
        }
    }
    return std::nullopt;
}

bool CellFinder::matches(std::string_view cell) const {
    if (!m_shownText || isAscii(cell))
        return cellMatches(cell, m_text, m_options);
    return cellMatches(m_shownText(cell), m_text, m_options);
}

} // namespace dialdex
