#pragma once

#include "core/PhoneTable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialdex {

// Upper bounds of text widths in a font, in 1/64 pixel, for texts made of printable ASCII (0x20..0x7E) and of the
// bytes 0x80..0xFF of texts shown as Windows-1252.
struct AsciiWidthBounds {
    static constexpr int32_t NotLearned = -2;

    // The advance of each printable character alone, or -1 where the font has no glyph for it.
    std::array<int32_t, 128> first{};
    // The most a character adds after the one before it (its advance and any kerning that widens the pair), at
    // 128 * before + character.
    std::vector<int32_t> next = std::vector<int32_t>(128 * 128, 0);
    // The advance of each byte 0x80..0xFF as Windows-1252 shows it (at byte - 0x80), -1 where it has no bound of its
    // own, NotLearned until TextMeasure::learnByte has been asked for it.
    std::array<int32_t, 128> windows1252 = notLearned();
    // The most a pair of characters known here widens by kerning, beyond their advances.
    int32_t windows1252Slack = 0;

private:
    static std::array<int32_t, 128> notLearned() {
        std::array<int32_t, 128> all{};
        all.fill(NotLearned);
        return all;
    }
};

// How texts are measured: width is exact (what the columns must show); the bounds only let most texts go
// unmeasured, so a bound must never be less than the width. Without any bound every distinct text is measured.
struct TextMeasure {
    std::function<int(std::string_view)> width;
    const AsciiWidthBounds* ascii = nullptr;
    // For the other texts: a bound in 1/64 pixel, or none to have the text measured.
    std::function<std::optional<int64_t>(std::string_view)> otherBound;
    // Fills in ascii->windows1252 for the byte and ascii->windows1252Slack, the first time a text shows the byte.
    std::function<void(unsigned char)> learnByte;
};

// Upper bounds of text widths from a TextMeasure's tables, in 1/64 pixel.
class WidthBounds {
public:
    explicit WidthBounds(const TextMeasure& measure);
    ~WidthBounds();

    // Never less than the text's width; none where the text has to be measured.
    std::optional<int64_t> operator()(std::string_view text);
    // The same from what is known already, learning nothing, so that it may be asked on several threads at once;
    // none also where a byte is not learned yet or only the other bound would know.
    std::optional<int64_t> known(std::string_view text) const;
    // Learns the Windows-1252 bytes set in the mask (bit b of word b / 64) that are not known yet.
    void learnBytes(const std::array<uint64_t, 4>& bytes);

private:
    class Steps;
    std::unique_ptr<Steps> m_steps;
    std::function<std::optional<int64_t>(std::string_view)> m_otherBound;
};

// The widest width of a column's texts (an empty cell counts 0), and how many of its cells were found to reach it:
// at least one when it is above 0, but cells whose bound showed they could not beat it are not counted.
struct ColumnWidest {
    int64_t width = 0;
    int64_t reaching = 0;
};

// ColumnWidest of each column c with which[c] set (the others are left at 0), pruned as measureColumnWidths is.
std::vector<ColumnWidest> widestTexts(const PhoneTable& table, const TextMeasure& measure, WidthBounds& bounds,
                                      const std::vector<bool>& which);

// A column's width from its widest text: that width plus 10.
int columnWidthOf(int64_t widest);

// For every column 0..ColCount-1: the widest width of its cells in rows 0..RowCount-1 (an empty cell counts 0)
// plus 10, exactly as if every text were measured. A text is measured only when its bound could beat the widest
// so far, and each distinct text at most once.
std::vector<int> measureColumnWidths(const PhoneTable& table, const TextMeasure& measure);
// Measures each distinct text once.
std::vector<int> measureColumnWidths(const PhoneTable& table, const std::function<int(const std::string&)>& textWidth);

// What the window fitting after a scroll or resize works from.
struct FitInput {
    std::vector<int> colWidths; // current ColWidths of every column, the padded last one included
    int fixedCols = 0;
    int leftVisibleCol = 0;
    int lastCol = 0;      // LastCol
    int lastColWidth = 0; // LastColWidth
    int lastColPad = 0;   // LastColPad
    int gridLineWidth = 1;
    int windowWidth = 0; // the main window's outer width
    bool scrollBarShown = false;
    // The narrowest the window may be (its whole menu bar and tool bar in view): a window that cannot shrink to its
    // columns stops there, and the last column takes the room that is left.
    int minWindowWidth = 0;
};

struct FitResult {
    std::optional<int> newWindowWidth; // set when the window must shrink to its columns
    int pad = 0;
    // When true the caller sets ColWidths[lastCol] to lastColWidth + pad and stores pad as LastColPad.
    bool padChanged = false;
};

// The sum of the visible and fixed columns (the last column at its unpadded width) decides whether the window
// shrinks to the columns or, when scrolled sideways, the last column takes the spare room; without a vertical
// scroll bar the last column also takes the 15 pixels the bar would need.
FitResult fitWindowToColumns(const FitInput& input);

// True when the rows are taller than the grid: gridHeight < defaultRowHeight * rowCount, as a signed 32-bit
// product that wraps like the original arithmetic.
bool TestForScrollBar(int gridHeight, int defaultRowHeight, int32_t rowCount);

} // namespace dialdex
