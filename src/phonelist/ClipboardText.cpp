#include "phonelist/ClipboardText.h"

#include "phonelist/DialdexError.h"

#include <algorithm>

std::string SelectionText(const PhoneTable& table, const GridRect& rect) {
    const int32_t left = std::min(rect.Left, rect.Right);
    const int32_t right = std::max(rect.Left, rect.Right);
    const int32_t top = std::min(rect.Top, rect.Bottom);
    const int32_t bottom = std::max(rect.Top, rect.Bottom);
    std::string text;
    for (int32_t r = top; r <= bottom; ++r) {
        if (r != top)
            text += "\r\n";
        for (int32_t c = left; c <= right; ++c) {
            if (c != left)
                text += '\t';
            text += table.CellText(c, r);
        }
    }
    return text;
}

void PasteText(PhoneTable& table, GridCoord start, std::string_view text) {
    if (start.col < 0 || start.row < 0)
        throw DialdexError("Grid index out of range");
    PhoneTable::UpdateHold hold(table);
    text = text.substr(0, text.find('\0'));
    int32_t row = start.row;
    size_t pos = 0;
    do {
        const size_t cr = text.find('\r', pos);
        const std::string_view line =
            text.substr(pos, cr == std::string_view::npos ? std::string_view::npos : cr - pos);
        pos = cr == std::string_view::npos ? text.size() + 1 : cr + 2;

        if (row >= table.RowCount())
            table.SetRowCount(table.RowCount() + 1);
        int32_t col = start.col;
        size_t piecePos = 0;
        for (;;) {
            const size_t tab = line.find('\t', piecePos);
            const std::string_view piece =
                line.substr(piecePos, tab == std::string_view::npos ? std::string_view::npos : tab - piecePos);
            if (col >= table.ColCount())
                table.SetColCount(col + 1);
            table.SetCellText(col, row, piece.substr(0, PhoneTable::MaxCellLength));
            if (tab == std::string_view::npos)
                break;
            piecePos = tab + 1;
            ++col;
        }
        ++row;
    } while (pos < text.size());
}

void ClearSelection(PhoneTable& table, const GridRect& rect) {
    PhoneTable::UpdateHold hold(table);
    const int32_t left = std::max(std::min(rect.Left, rect.Right), 0);
    const int32_t right = std::min(std::max(rect.Left, rect.Right), table.ColCount() - 1);
    const int32_t top = std::max(std::min(rect.Top, rect.Bottom), 0);
    const int32_t bottom = std::min(std::max(rect.Top, rect.Bottom), table.RowCount() - 1);
    for (int32_t r = top; r <= bottom; ++r)
        for (int32_t c = left; c <= right; ++c)
            table.SetCellText(c, r, {});
}
