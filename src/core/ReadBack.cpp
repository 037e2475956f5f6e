#include "core/ReadBack.h"

#include "core/CsvFile.h"

#include <string_view>

namespace dialdex {

namespace {

constexpr char endOfFile = '\x1A';

// Reads the line written for the row back and notes every cell that comes back different. skip is how many bytes
// at the start of the line the reader takes for a mark of the file's own.
void checkRow(const PhoneTable& table, int32_t row, size_t skip, size_t examples, ReadBackReport& report) {
    const std::string line = csvLines(table, row, 1);
    PhoneTable read;
    read.SetRowCount(1);
    readCsvText(read, std::string_view(line).substr(skip));
    if (read.RowCount() > 1)
        report.rowsSplit = true;
    if (report.endsAtRow < 0 && line.find(endOfFile) != std::string::npos)
        report.endsAtRow = row;
    for (int32_t c = 0; c < table.ColCount(); ++c) {
        const std::string& back = read.CellText(c, 0);
        if (back == table.CellText(c, row))
            continue;
        ++report.changedCells;
        if (report.first.size() < examples)
            report.first.push_back({c, row, back});
    }
}

// The report for the table before its rows are looked at: whether it can load at all, and how many bytes of its
// first line the reader will take for a byte order mark of the file's own (the first title may begin with the
// bytes of one, which only a file written with its own mark keeps).
struct StartCheck {
    ReadBackReport report;
    size_t firstRowSkip = 0;
};

StartCheck checkStart(const PhoneTable& table, const CsvFileForm& form) {
    StartCheck check;
    check.report.beyondLimits = listLimitExceeded(table.RowCount(), table.ColCount());
    // A list beyond the limits does not load at all; what its cells would read as no longer matters.
    if (!check.report.beyondLimits.empty())
        return check;
    // Rows are taken in growing batches: a few short ones, or one wide one, usually fill the start.
    std::string start(csvFilePrefix(form));
    for (int32_t r = 0, batch = 1; r < table.RowCount() && start.size() < CsvFileStartBytes; r += batch, batch *= 2)
        start += csvLines(table, r, batch);
    const CsvFileStart read = csvFileStart(start);
    check.report.readsAsUtf16 = read.utf16;
    check.firstRowSkip = read.byteOrderMarkLength - csvFilePrefix(form).size();
    return check;
}

// Only a row holding such a byte can read back differently, and a row knows whether it holds one.
bool rowMayReadBackDifferently(const PhoneTable& table, int32_t row) {
    return table.RowCells(row).holdsQuoteOrControl();
}

template <typename Rows>
ReadBackReport checkRows(const PhoneTable& table, const CsvFileForm& form, size_t examples, const Rows& rows) {
    StartCheck check = checkStart(table, form);
    if (!check.report.beyondLimits.empty() || check.report.readsAsUtf16)
        return std::move(check.report);
    bool firstRowChecked = false;
    const auto checkOne = [&](int32_t row) {
        firstRowChecked = firstRowChecked || row == 0;
        checkRow(table, row, row == 0 ? check.firstRowSkip : 0, examples, check.report);
    };
    if (check.firstRowSkip > 0)
        checkOne(0);
    for (const int32_t row : rows)
        if (row != 0 || !firstRowChecked)
            checkOne(row);
    return std::move(check.report);
}

} // namespace

ReadBackReport checkReadBack(const PhoneTable& table, size_t examples, const CsvFileForm& form) {
    std::vector<int32_t> rows;
    for (int32_t r = 0; r < table.RowCount(); ++r)
        if (rowMayReadBackDifferently(table, r))
            rows.push_back(r);
    return checkRows(table, form, examples, rows);
}

ReadBackReport writeAndCheckReadBack(const PhoneTable& table, const std::string& fileName, size_t examples,
                                     const CsvFileForm& form) {
    // The writer notes the rows worth a closer look as it goes through them.
    std::vector<int32_t> rows;
    ReplaceReport replaced = WriteCsvFile(table, fileName, form, &rows);
    ReadBackReport report = checkRows(table, form, examples, rows);
    report.replaced = std::move(replaced);
    return report;
}

} // namespace dialdex
