#pragma once

#include "core/AtomicFile.h"
#include "core/NumberText.h"
#include "core/PhoneTable.h"

#include <cstddef>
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

// Reads comma-separated text into the table from row 0 on. A Ctrl-Z ends the text. A text that holds a CR LF ends
// its lines at CR LF and at a lone CR, and a lone LF in it is part of a cell (older saves put them there); any
// other text ends its lines at CR and at LF. Counts only grow, fixed counts are left alone and cells beyond the
// fields read keep their text. The table sends one change notice for the whole load. Throws DialdexError, leaving
// the table as it was, when the table would grow beyond the limits above.
void readCsvText(PhoneTable& table, std::string_view text);

// How a list file is written beyond its lines: a save writes the file back the same way.
struct CsvFileForm {
    // The file begins with a UTF-8 byte order mark, as some Windows programs write it.
    bool byteOrderMark = false;
};

// What the first bytes of a list file tell of it: a UTF-8 byte order mark, which is not part of the first title, or
// text in UTF-16 (a byte order mark, or NUL bytes on one side of the first CsvFileStartBytes bytes' pairs), which
// the list file cannot be.
constexpr size_t CsvFileStartBytes = 4096;
struct CsvFileStart {
    size_t byteOrderMarkLength = 0;
    bool utf16 = false;
};
CsvFileStart csvFileStart(std::string_view text);

// Reads the list file into the table as readCsvText does, after a UTF-8 byte order mark, and gives the file's form.
// Throws DialdexError naming the file:
// - "File <fileName> not found" when there is no such file (the table is untouched);
// - ListLoadError with the cause NotLoaded when the file is there but is refused (not a regular file, UTF-16,
//   beyond the limits above) or cannot be read at all ("... cannot be read: permission denied"); the table is
//   untouched;
// - ListLoadError with the cause ReadInPart when only its first lines were read, after a read error or up to a
//   Ctrl-Z with more than line ends and Ctrl-Zs after it; the message says how many rows and why, and the rows read
//   stay stored.
// identity, when given, gets what the file was as it was read (exists false when there was none), to tell later
// whether another program has changed it.
CsvFileForm ReadCsvFile(PhoneTable& table, const std::string& fileName, FileIdentity* identity = nullptr);

// The whole table, ColCount fields in each of RowCount lines.
std::string csvText(const PhoneTable& table);
// Lines first..first+count-1 of csvText(table).
std::string csvLines(const PhoneTable& table, int32_t first, int32_t count);
// What a file of the form holds before its first line.
std::string_view csvFilePrefix(const CsvFileForm& form);

// Replaces the file with csvFilePrefix(form) and csvText(table) by replaceFile, and says what of the old file the
// new one could not keep: on any failure the old file is left as it was and WriteError ("Unable to write to
// <fileName>") is thrown.
// When rowsToCheck is given, it gets the rows that hold a quote or a control character (holdsQuoteOrControl), the
// only rows whose cells can read back differently, found on the way.
ReplaceReport WriteCsvFile(const PhoneTable& table, const std::string& fileName, const CsvFileForm& form = {},
                           std::vector<int32_t>* rowsToCheck = nullptr);

} // namespace dialdex
