#include "core/ColumnFitting.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace dialdex {

namespace {

// Widths of the texts measured so far. Lists repeat their texts (towns, tab names) and measuring in a font is
// the slow part; an open-addressing table keeps the look-up itself cheap for a hundred thousand rows.
class WidthCache {
public:
    explicit WidthCache(const std::function<int(const std::string&)>& textWidth) : m_textWidth(textWidth) {
        m_slots.resize(1024);
    }

    static size_t hashOf(const std::string& text) { return std::hash<std::string_view>()(text); }

    // Starts loading the slot a later width() call with this hash will look at first.
    void prefetch(size_t hash) const {
#if defined(__GNUC__)
        __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
#else
        (void)hash;
#endif
    }

    int width(const std::string& text, size_t hash) {
        size_t i = hash & (m_slots.size() - 1);
        for (; m_slots[i].text; i = (i + 1) & (m_slots.size() - 1))
            if (m_slots[i].hash == hash && *m_slots[i].text == text)
                return m_slots[i].width;
        const int w = m_textWidth(text);
        m_slots[i] = {hash, &text, w};
        if (++m_used * 2 > m_slots.size())
            grow();
        return w;
    }

private:
    struct Slot {
        size_t hash = 0;
        const std::string* text = nullptr;
        int width = 0;
    };

    void grow() {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (const Slot& s : old) {
            if (!s.text)
                continue;
            size_t i = s.hash & (m_slots.size() - 1);
            while (m_slots[i].text)
                i = (i + 1) & (m_slots.size() - 1);
            m_slots[i] = s;
        }
    }

    const std::function<int(const std::string&)>& m_textWidth;
    std::vector<Slot> m_slots;
    size_t m_used = 0;
};

} // namespace

std::vector<int> measureColumnWidths(const PhoneTable& table, const std::function<int(const std::string&)>& textWidth) {
    const auto colCount = static_cast<size_t>(table.ColCount());
    std::vector<int> widest(colCount, 0);
    WidthCache cache(textWidth);
    // A row's look-ups are issued together so that their memory loads overlap.
    std::vector<size_t> hashes(colCount);
    for (int32_t r = 0; r < table.RowCount(); ++r) {
        const auto& cells = table.RowCells(r);
        const size_t n = std::min(cells.size(), colCount);
        for (size_t c = 0; c < n; ++c) {
            hashes[c] = WidthCache::hashOf(cells[c]);
            cache.prefetch(hashes[c]);
        }
        for (size_t c = 0; c < n; ++c)
            if (!cells[c].empty())
                widest[c] = std::max(widest[c], cache.width(cells[c], hashes[c]));
    }
    for (int& w : widest)
        w += 10;
    return widest;
}
FitResult fitWindowToColumns(const FitInput& input) {
    const auto widthOf = [&input](int col) {
        if (col == input.lastCol)
            return input.lastColWidth;
        return col >= 0 && static_cast<size_t>(col) < input.colWidths.size() ? input.colWidths[static_cast<size_t>(col)]
                                                                             : 0;
    };
    int sum = 0;
    for (int c = std::max(input.leftVisibleCol, 0); static_cast<size_t>(c) < input.colWidths.size(); ++c)
        sum += widthOf(c) + input.gridLineWidth;
    for (int c = 0; c < input.fixedCols; ++c)
        sum += widthOf(c) + input.gridLineWidth;

    FitResult result;
    if (sum < input.windowWidth - 25) {
        if (input.leftVisibleCol != input.fixedCols)
            result.pad = input.windowWidth - sum - 25;
        else
            result.newWindowWidth = sum + 25;
    }
    if (!input.scrollBarShown)
        result.pad += 15;
    result.padChanged = result.pad != input.lastColPad;
    return result;
}

bool TestForScrollBar(int gridHeight, int defaultRowHeight, int32_t rowCount) {
    // Unsigned multiplication wraps without undefined behaviour; converting back gives the 32-bit signed result.
    const auto product =
        static_cast<int32_t>(static_cast<uint32_t>(defaultRowHeight) * static_cast<uint32_t>(rowCount));
    return gridHeight < product;
}

} // namespace dialdex
