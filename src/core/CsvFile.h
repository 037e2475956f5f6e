#pragma once

#include "core/PhoneTable.h"

#include <string>
#include <string_view>

namespace dialdex {

// The phone list file: one line per row ending in CR LF, fields separated by commas. An empty cell is written
// as "", a cell holding a comma inside quotes, any other cell as it is (quotes are never doubled).

// Reads comma-separated text into the table from row 0 on. Counts only grow, fixed counts are left alone and
// cells beyond the fields read keep their text. The table sends one change notice for the whole load.
void readCsvText(PhoneTable& table, std::string_view text);

// Throws DialdexError "File <fileName> not found" when the file cannot be opened (the table is untouched) and
// DialdexError with the system's message on a read error later (the lines read before it stay stored).
void ReadCsvFile(PhoneTable& table, const std::string& fileName);

// The whole table, ColCount fields in each of RowCount lines.
std::string csvText(const PhoneTable& table);

// Replaces the file with csvText(table) by replaceFile: on any failure the old file is left as it was and WriteError
// ("Unable to write to <fileName>") is thrown.
void WriteCsvFile(const PhoneTable& table, const std::string& fileName);

} // namespace dialdex
