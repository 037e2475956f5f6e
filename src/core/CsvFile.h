#pragma once

#include "core/AtomicFile.h"
#include "core/PhoneTable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dialdex {

// The phone list file: one line per row ending in CR LF, fields separated by commas. An empty cell is written
// as "", a cell holding a comma inside quotes, any other cell as it is (quotes are never doubled).

// The most a list may hold. Every row is as wide as the widest line, and much of the program works on rows times
// columns (the master list, the tab views, the fitting, the view itself), so a few kilobytes of commas and empty
// lines could otherwise ask for gigabytes. Column numbers are 16-bit in the settings and the fitting, and edit mode
// adds a numbering column, hence one below the largest 16-bit number. A list is refused whole, before any of it is
// stored, when it has more columns or cells, or its file more bytes.
constexpr int64_t MaxListColumns = 32766;
constexpr int64_t MaxListCells = 16777216;
constexpr int64_t MaxListFileSize = int64_t(512) << 20;

// Which limit a table of rows by cols goes beyond ("more than 32,766 columns"), or nothing when it fits.
std::string listLimitExceeded(int64_t rows, int64_t cols);

// What reading the text would give: the number of lines and the most fields read from one of them.
struct CsvShape {
    int64_t rows = 0;
    int64_t cols = 0;
};
CsvShape csvShape(std::string_view text);

// Reads comma-separated text into the table from row 0 on. A line ends at CR LF, at CR or at LF; a Ctrl-Z ends the
// text. Counts only grow, fixed counts are left alone and cells beyond the fields read keep their text. The table
// sends one change notice for the whole load. Throws DialdexError, leaving the table as it was, when the table would
// grow beyond the limits above.
void readCsvText(PhoneTable& table, std::string_view text);

// Throws DialdexError naming the file when it cannot be opened ("File <fileName> not found"), when it is not a
// regular file or is beyond the limits above (the table is untouched in these cases), and on a read error later
// (the lines read before it stay stored).
void ReadCsvFile(PhoneTable& table, const std::string& fileName);

// The whole table, ColCount fields in each of RowCount lines.
std::string csvText(const PhoneTable& table);

// Replaces the file with csvText(table) by replaceFile, and says what of the old file the new one could not keep: on
// any failure the old file is left as it was and WriteError ("Unable to write to <fileName>") is thrown.
// When rowsToCheck is given, it gets the rows that hold a quote or a control character (holdsQuoteOrControl), the
// only rows whose cells can read back differently, found on the way.
ReplaceReport WriteCsvFile(const PhoneTable& table, const std::string& fileName,
                           std::vector<int32_t>* rowsToCheck = nullptr);

} // namespace dialdex
