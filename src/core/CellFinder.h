#pragma once

#include "core/PhoneTable.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace dialdex {

// Find options as bits, as the find dialog reports them.
constexpr uint8_t FindMatchCase = 1;
constexpr uint8_t FindWholeCell = 2;

// True when searchText occurs in cellText; without FindMatchCase only a-z and A-Z count as equal (accented letters
// must match exactly); with FindWholeCell the texts must also be equal apart from that case folding. An empty
// search text matches nothing.
bool cellMatches(std::string_view cellText, std::string_view searchText, uint8_t options);

// The grid's search: column by column from the left, each column from top to bottom, over non-fixed cells only,
// without wrapping at the end. The rows are read as they lie in memory, each once, and the first hit in that order
// is kept.
class CellFinder {
public:
    // What a cell reads as to the user, as UTF-8. Cells of plain ASCII read as they are stored and are never
    // handed to it.
    using ShownText = std::function<std::string(std::string_view cell)>;

    // The search then matches what each cell shows rather than its stored bytes, so a text typed as it is seen
    // finds a cell kept in an older 8-bit encoding. Without one, cells are matched byte for byte.
    void setShownText(ShownText shownText) { m_shownText = std::move(shownText); }
    // Cells show as UTF-8 when they are valid UTF-8 and as Windows-1252 otherwise (the grid's rule): the search text
    // is matched against the first as it is and against the second in its Windows-1252 bytes, so no cell is
    // decoded. Takes the place of a shown text.
    void setShownAsUtf8OrWindows1252() {
        m_shownText = nullptr;
        m_utf8OrWindows1252 = true;
    }

    // Remembers text (cut to 255 bytes) and options and scans from the first non-fixed cell.
    std::optional<GridCoord> FindFirstCell(const PhoneTable& table, std::string text, uint8_t options);
    // Goes on just below the last hit with the remembered text and options. After a scan that found nothing there
    // is no hit to go on from, so the next call scans the whole table again from its first non-fixed cell: on an
    // unchanged table a failed search fails again, and a table edited since then is searched afresh.
    std::optional<GridCoord> FindNextCell(const PhoneTable& table);

    const std::string& text() const { return m_text; }
    uint8_t options() const { return m_options; }
    std::optional<GridCoord> lastHit() const { return m_lastHit; }

private:
    std::optional<GridCoord> scanFrom(const PhoneTable& table, int32_t col, int32_t row);
    bool matches(std::string_view cell) const;
    // False when none of a packed row's cells first..end-1 can match (the text is ASCII and the row's bytes lack it),
    // known from one look at their bytes; true otherwise.
    bool rowMayMatch(const TableRow::Packed& packed, int32_t first, int32_t end) const;

    ShownText m_shownText;
    bool m_utf8OrWindows1252 = false;
    // The search text in Windows-1252, for cells that show so; none when it has no such form.
    std::optional<std::string> m_windows1252Text;
    // An ASCII search text reads the same in every form a cell may show in, so cells are matched as they are.
    bool m_asciiText = false;
    // No cell shorter than this can match.
    size_t m_shortestMatch = 0;
    std::string m_text;
    uint8_t m_options = 0;
    std::optional<GridCoord> m_lastHit;
};

} // namespace dialdex
