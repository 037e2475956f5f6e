// Any list, sort column, direction, find text and options: a sort leaves the rows below the titles an ordered
// permutation of what they were (the titles untouched, the current entry still current), and find visits exactly
// the non-fixed cells that hold the text, column by column, each once.
//
// Input: a byte for the sort column, a byte for the direction and find options, the find text up to a 0x1F byte,
// then the list.
#include "FuzzSupport.h"

#include "core/AsciiCase.h"
#include "core/CellFinder.h"
#include "core/CsvFile.h"
#include "core/DialdexError.h"
#include "core/PhoneTable.h"
#include "core/Sorting.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace dialdex;
using fuzzsupport::check;

namespace {

std::vector<std::string> rowOf(const PhoneTable& table, int32_t row) {
    std::vector<std::string> cells;
    for (int32_t c = 0; c < table.ColCount(); ++c)
        cells.push_back(table.CellText(c, row));
    return cells;
}

std::string folded(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = upperAscii(c);
    return out;
}

// The rule spelt out the slow way: a-z fold to A-Z unless case must match; whole cell means equal.
bool holds(const std::string& cell, const std::string& text, uint8_t options) {
    if (text.empty())
        return false;
    const bool matchCase = options & FindMatchCase;
    const std::string a = matchCase ? cell : folded(cell);
    const std::string b = matchCase ? text : folded(text);
    return (options & FindWholeCell) ? a == b : a.find(b) != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const int sortColumn = static_cast<int>(data[0] % 6) - 1;
    const SortDirection direction = (data[1] & 1) ? SortDirection::sdDescending : SortDirection::sdAscending;
    const uint8_t options = static_cast<uint8_t>((data[1] >> 1) & 3);
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const size_t separator = rest.find('\x1F');
    const std::string text(rest.substr(0, std::min<size_t>(separator, 300)));
    rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);

    PhoneTable table;
    try {
        readCsvText(table, rest);
    } catch (const DialdexError&) {
        return 0;
    }
    // Sorting is quadratic at worst; a few thousand rows are plenty for the rules.
    if (int64_t(table.RowCount()) * table.ColCount() > 200000)
        return 0;

    // Find: every hit, in order, and nothing else.
    CellFinder finder;
    std::vector<GridCoord> hits;
    for (std::optional<GridCoord> hit = finder.FindFirstCell(table, text, options); hit;
         hit = finder.FindNextCell(table)) {
        check(hit->col >= table.FixedCols() && hit->row >= table.FixedRows());
        check(hit->col < table.ColCount() && hit->row < table.RowCount());
        check(cellMatches(table.CellText(hit->col, hit->row), text.substr(0, MaxTextLength), options));
        check(holds(table.CellText(hit->col, hit->row), text.substr(0, MaxTextLength), options));
        if (!hits.empty())
            check(hit->col > hits.back().col || (hit->col == hits.back().col && hit->row > hits.back().row));
        hits.push_back(*hit);
        check(hits.size() <= static_cast<size_t>(table.RowCount()) * static_cast<size_t>(table.ColCount()));
    }
    size_t expected = 0;
    for (int32_t c = table.FixedCols(); c < table.ColCount(); ++c)
        for (int32_t r = table.FixedRows(); r < table.RowCount(); ++r)
            expected += holds(table.CellText(c, r), text.substr(0, MaxTextLength), options);
    check(hits.size() == expected);

    // Sort: an ordered permutation, titles and the current entry kept.
    const int32_t currentRow = std::min(table.RowCount() - 1, static_cast<int32_t>(data[0] % 7) + 1);
    table.SelectCell(0, currentRow);
    const std::vector<std::string> titles = rowOf(table, 0);
    const std::vector<std::string> current = rowOf(table, currentRow);
    std::vector<std::vector<std::string>> before;
    for (int32_t r = table.FixedRows(); r < table.RowCount(); ++r)
        before.push_back(rowOf(table, r));
    GridSortState state;
    state.SortColumn = static_cast<int16_t>(sortColumn);
    state.direction = direction;
    SortRows(table, state);
    check(rowOf(table, 0) == titles);
    check(rowOf(table, table.Current().row) == current);
    std::vector<std::vector<std::string>> after;
    for (int32_t r = table.FixedRows(); r < table.RowCount(); ++r) {
        after.push_back(rowOf(table, r));
        if (r > table.FixedRows())
            check(compareRows(table, r - 1, r, sortColumn, direction) <= 0);
    }
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    check(before == after);
    return 0;
}
