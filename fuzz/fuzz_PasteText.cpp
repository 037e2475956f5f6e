// Pastes arbitrary clipboard text into small tables and checks what every paste must leave behind.
#include "core/ClipboardText.h"
#include "core/PhoneTable.h"
#include "core/ShortText.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace dialdex;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void pasteAt(std::string_view text, GridCoord start, int32_t cols, int32_t rows) {
    PhoneTable table;
    table.SetColCount(cols);
    table.SetRowCount(rows);
    const size_t shortened = dialdex::pasteText(table, start, text);
    check(shortened <= text.size() / (MaxTextLength + 1));

    check(table.ColCount() >= 1 && table.RowCount() >= 1);
    check(table.ColCount() >= cols && table.RowCount() >= rows);
    check(table.ColCount() > start.col);
    for (int32_t r = 0; r < table.RowCount(); ++r)
        for (const std::string_view cell : table.RowCells(r))
            check(cell.size() <= MaxTextLength && cell.find_first_of("\t\r\n") == std::string_view::npos);

    const GridRect block{start.col, start.row, table.ColCount() - 1, table.RowCount() - 1};
    const std::string copied = dialdex::selectionText(table, block);
    check(copied.find('\0') == std::string::npos);

    // Pasted cells hold no TAB, CR or LF, so copying the block and pasting it elsewhere gives the same cells back.
    PhoneTable again;
    dialdex::pasteText(again, {0, 0}, copied);
    for (int32_t r = block.Top; r <= block.Bottom; ++r)
        for (int32_t c = block.Left; c <= block.Right; ++c)
            check(again.CellText(c - block.Left, r - block.Top) == table.CellText(c, r));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    pasteAt(text, {0, 0}, 1, 2);
    pasteAt(text, {0, 1}, 1, 2);
    pasteAt(text, {2, 3}, 4, 5);
    pasteAt(text, {3, 1}, 2, 2); // start right of the last column
    return 0;
}
