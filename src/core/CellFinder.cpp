#include "core/CellFinder.h"

#include "core/AsciiCase.h"
#include "core/ShortText.h"
#include "core/TextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace dialdex {

namespace {

// A byte compared with a-z and A-Z counted equal: a letter with its case bit set, so that both cases of it become
// the same byte and no other byte becomes it; any other byte as it is.
struct FoldedByte {
    explicit FoldedByte(char c)
        : caseBit(lowerAscii(c) != upperAscii(c) ? 0x20 : 0), value(static_cast<unsigned char>(c) | caseBit) {}
    bool matches(char c) const { return (static_cast<unsigned char>(c) | caseBit) == value; }
    unsigned caseBit;
    unsigned value;
};

constexpr uint64_t EachByte = 0x0101010101010101ull;

// The top bit of every byte of x that is zero (and of some bytes just above one, which the caller looks at again).
uint64_t zeroBytes(uint64_t x) {
    return (x - EachByte) & ~x & (EachByte << 7);
}

// Whether search occurs in text with a-z and A-Z counted equal. Eight places at a time are looked at for the first
// two bytes of search, so only the few places that start with both are compared further.
bool containsFolded(std::string_view text, std::string_view search) {
    if (search.size() > text.size())
        return false;
    const FoldedByte first(search.front());
    const FoldedByte second(search.size() > 1 ? search[1] : search.front());
    const size_t lastStart = text.size() - search.size();
    const auto matchesAt = [&](size_t i) {
        return first.matches(text[i]) &&
               equalIgnoringAsciiCase(text.substr(i + 1, search.size() - 1), search.substr(1));
    };
    size_t i = 0;
    // Each step reads bytes i..i+8: eight places and the byte after the last of them.
    for (; i + 8 <= lastStart + 1 && i + 9 <= text.size(); i += 8) {
        uint64_t here;
        uint64_t next;
        std::memcpy(&here, text.data() + i, 8);
        std::memcpy(&next, text.data() + i + 1, 8);
        uint64_t candidates = zeroBytes((here | first.caseBit * EachByte) ^ first.value * EachByte);
        if (search.size() > 1)
            candidates &= zeroBytes((next | second.caseBit * EachByte) ^ second.value * EachByte);
        if (candidates != 0)
            for (size_t k = i; k < i + 8; ++k)
                if (matchesAt(k))
                    return true;
    }
    for (; i <= lastStart; ++i)
        if (matchesAt(i))
            return true;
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
        const int32_t firstCol = r >= row ? col : col + 1;
        if (m_asciiText && !rowMayMatch(packed, std::max(firstCol - apart, 0), last - apart) &&
            (firstCol >= apart || !matches(cells.apart())))
            continue;
        for (int32_t c = firstCol; c < last; ++c)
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

bool CellFinder::rowMayMatch(const TableRow::Packed& packed, int32_t first, int32_t end) const {
    if (first >= end)
        return false;
    const auto bytesAt = [&](int32_t cellEnd) -> size_t {
        if (cellEnd == 0)
            return 0;
        const auto at = static_cast<size_t>(cellEnd - 1);
        return packed.ends16 ? packed.ends16[at] : packed.ends32[at];
    };
    if (!packed.ends16 && !packed.ends32)
        return true;
    // The cells lie one after the other, so a cell holding the text means the bytes of all of them hold it; the text
    // found across two cells only sends the row to be looked at cell by cell.
    const size_t begin = bytesAt(first);
    const std::string_view bytes(packed.bytes + begin, bytesAt(end) - begin);
    return cellMatches(bytes, m_text, static_cast<uint8_t>(m_options & ~FindWholeCell));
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
