#include "support/core/TableRows.h"

#include <algorithm>

using namespace dialdex;

namespace testsupport {

namespace {

// Every piece between separators, empty ones included: "" is one empty cell, "a|" two cells.
std::vector<std::string> cellsOf(const std::string& row) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (size_t bar = row.find('|'); bar != std::string::npos; bar = row.find('|', start)) {
        cells.push_back(row.substr(start, bar - start));
        start = bar + 1;
    }
    cells.push_back(row.substr(start));
    return cells;
}

} // namespace

PhoneTable tableFromRows(const std::vector<std::string>& rows) {
    PhoneTable table;
    int32_t cols = 1;
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::string> cells = cellsOf(rows[r]);
        cols = std::max<int32_t>(cols, static_cast<int32_t>(cells.size()));
        for (size_t c = 0; c < cells.size(); ++c)
            table.SetCellText(static_cast<int32_t>(c), static_cast<int32_t>(r), cells[c]);
    }
    table.SetColCount(cols);
    table.SetRowCount(std::max<int32_t>(static_cast<int32_t>(rows.size()), 1));
    return table;
}

std::vector<std::string> rowsOf(const PhoneTable& table) {
    std::vector<std::string> rows;
    for (int32_t r = 0; r < table.RowCount(); ++r) {
        std::string row;
        for (int32_t c = 0; c < table.ColCount(); ++c)
            row += (c ? "|" : "") + table.CellText(c, r);
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> columnOf(const PhoneTable& table, int32_t col) {
    std::vector<std::string> texts;
    for (int32_t r = 0; r < table.RowCount(); ++r)
        texts.push_back(table.CellText(col, r));
    return texts;
}

std::string twentyByteLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "Entry " + std::to_string(100000 + i) + ",555 1\r\n";
    return text;
}

} // namespace testsupport
