#pragma once

#include "core/PhoneTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Tables written as rows of cells joined by '|', so a test case fits on one line.
// ColCount is the widest row, RowCount the number of rows (FixedRows stays 1 unless only one row is given).
dialdex::PhoneTable tableFromRows(const std::vector<std::string>& rows);
// Rows 0..RowCount-1 of the table, cells 0..ColCount-1 joined by '|'.
std::vector<std::string> rowsOf(const dialdex::PhoneTable& table);
// The texts of one column in rows 0..RowCount-1.
std::vector<std::string> columnOf(const dialdex::PhoneTable& table, int32_t col);
// A list file of count lines of 20 bytes each, CR LF included ("Entry 100000,555 1"), so that where a read stops
// tells how many whole lines it read.
std::string twentyByteLines(int count);

} // namespace testsupport
