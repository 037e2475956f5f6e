#pragma once

#include "core/PhoneTable.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dialdex {

// For every column 0..ColCount-1: the widest textWidth of its cells in rows 0..RowCount-1 (an empty cell counts 0)
// plus 10. Each distinct text is measured once.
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
