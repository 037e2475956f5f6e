// Reads any bytes as a phone list, writes the table and reads that back. The written form must be a fixed
// point for every table whose cells hold no quote (quotes are written undoubled, so a cell holding one is not
// promised to come back); the line structure must survive for every table.
#include "core/CsvFile.h"
#include "core/DialdexError.h"
#include "core/PhoneTable.h"
#include "core/ShortText.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace dialdex;

namespace {

void check(bool holds) {
    if (!holds)
        std::abort();
}

// True when some cell holds a quote; also checks what the reader may store at all: never a CR or a Ctrl-Z, and a
// lone LF only from a list whose lines end in CR LF.
bool scanCells(const PhoneTable& table, bool crLfList) {
    bool quoted = false;
    for (int32_t r = 0; r < table.RowCount(); ++r)
        for (const std::string_view cell : table.RowCells(r)) {
            check(cell.size() <= MaxTextLength);
            check(cell.find_first_of(crLfList ? "\r\x1A" : "\r\n\x1A") == std::string::npos);
            quoted = quoted || cell.find('"') != std::string::npos;
        }
    return quoted;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    PhoneTable first;
    const CsvShape shape = dialdex::csvShape(text);
    try {
        dialdex::readCsvText(first, text);
    } catch (const DialdexError&) {
        // Refused only beyond the limits, and then untouched.
        check(shape.cols > MaxListColumns ||
              std::max<int64_t>(shape.rows, 2) * std::max<int64_t>(shape.cols, 1) > MaxListCells);
        check(first.ColCount() == 1 && first.RowCount() == 2 && first.RowCells(0).empty());
        return 0;
    }
    check(first.ColCount() == std::max<int64_t>(shape.cols, 1) && first.RowCount() == std::max<int64_t>(shape.rows, 2));
    check(first.ColCount() >= 1 && first.RowCount() >= 2 && first.FixedRows() == 1 && first.FixedCols() == 0);
    const bool quoted = scanCells(first, text.substr(0, text.find('\x1A')).find("\r\n") != std::string_view::npos);
    // Every row is written with every column, so one long line and many short ones multiply out.
    if (static_cast<int64_t>(first.ColCount()) * first.RowCount() > (1 << 20))
        return 0;

    const std::string written = dialdex::csvText(first);
    PhoneTable second;
    dialdex::readCsvText(second, written);
    check(second.RowCount() == first.RowCount());
    if (!quoted)
        check(dialdex::csvText(second) == written);
    return 0;
}
