#include "core/CellFinder.h"

#include "core/AsciiCase.h"
#include "core/ShortText.h"

#include <algorithm>

namespace dialdex {

namespace {

bool equalFolded(char a, char b) {
    return upperAscii(a) == upperAscii(b);
}

} // namespace

bool cellMatches(std::string_view cellText, std::string_view searchText, uint8_t options) {
    if (searchText.empty())
        return false;
    const bool matchCase = (options & FindMatchCase) != 0;
    const bool found = matchCase ? cellText.find(searchText) != std::string_view::npos
                                 : std::search(cellText.begin(), cellText.end(), searchText.begin(), searchText.end(),
                                               equalFolded) != cellText.end();
    if (!found)
        return false;
    if ((options & FindWholeCell) == 0)
        return true;
    return cellText.size() == searchText.size() &&
           std::equal(cellText.begin(), cellText.end(), searchText.begin(), equalFolded);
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
            if (cellMatches(table.CellText(c, r), m_text, m_options)) {
                m_lastHit = GridCoord{c, r};
                return m_lastHit;
            }
        }
    }
    return std::nullopt;
}

} // namespace dialdex
