#include "core/ReadBack.h"

#include "core/CsvFile.h"

#include <string_view>

namespace dialdex {

namespace {

constexpr char endOfFile = '\x1A';

// Only a row holding such a byte can read back differently, and a row knows whether it holds one.
bool rowMayReadBackDifferently(const PhoneTable& table, int32_t row) {
    return table.RowCells(row).holdsQuoteOrControl();
}

void checkRow(const PhoneTable& table, int32_t row, size_t examples, ReadBackReport& report) {
    const int32_t cols = table.ColCount();
    PhoneTable written;
    written.SetColCount(cols);
    written.SetRowCount(1);
    for (int32_t c = 0; c < cols; ++c)
        written.SetCellText(c, 0, table.CellText(c, row));
    const std::string line = csvText(written);

    PhoneTable read;
    read.SetRowCount(1);
    readCsvText(read, line);
    if (read.RowCount() > 1)
        report.rowsSplit = true;
    if (report.endsAtRow < 0 && line.find(endOfFile) != std::string::npos)
        report.endsAtRow = row;
    for (int32_t c = 0; c < cols; ++c) {
        const std::string& back = read.CellText(c, 0);
        if (back == table.CellText(c, row))
            continue;
        ++report.changedCells;
        if (report.first.size() < examples)
            report.first.push_back({c, row, back});
    }
}

ReadBackReport startReport(const PhoneTable& table) {
    ReadBackReport report;
    report.beyondLimits = listLimitExceeded(table.RowCount(), table.ColCount());
    return report;
}

} // namespace

ReadBackReport checkReadBack(const PhoneTable& table, size_t examples) {
    ReadBackReport report = startReport(table);
    // A list beyond the limits does not load at all; what its cells would read as no longer matters.
    if (!report.beyondLimits.empty())
        return report;
    for (int32_t r = 0; r < table.RowCount(); ++r)
        if (rowMayReadBackDifferently(table, r))
            checkRow(table, r, examples, report);
    return report;
}

ReadBackReport writeAndCheckReadBack(const PhoneTable& table, const std::string& fileName, size_t examples) {
    // The writer notes the rows worth a closer look as it goes through them.
    std::vector<int32_t> rows;
    ReplaceReport replaced = WriteCsvFile(table, fileName, &rows);
    ReadBackReport report = startReport(table);
    report.replaced = std::move(replaced);
    if (report.beyondLimits.empty())
        for (const int32_t row : rows)
            checkRow(table, row, examples, report);
    return report;
}

} // namespace dialdex
