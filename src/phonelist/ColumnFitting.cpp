#include "phonelist/ColumnFitting.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

std::vector<int> MeasureColumnWidths(const PhoneTable& table, const std::function<int(const std::string&)>& textWidth) {
    const auto colCount = static_cast<size_t>(table.ColCount());
    std::vector<int> widest(colCount, 0);
    // Lists repeat their texts (towns, tab names), and measuring in a font is the slow part.
    std::unordered_map<std::string_view, int> measured;
    for (int32_t r = 0; r < table.RowCount(); ++r) {
        const auto& cells = table.RowCells(r);
        const size_t n = std::min(cells.size(), colCount);
        for (size_t c = 0; c < n; ++c) {
            const std::string& text = cells[c];
            if (text.empty())
                continue;
            auto it = measured.find(text);
            if (it == measured.end())
                it = measured.emplace(text, textWidth(text)).first;
            widest[c] = std::max(widest[c], it->second);
        }
    }
    for (int& w : widest)
        w += 10;
    return widest;
}

FitResult FitWindowToColumns(const FitInput& input) {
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
