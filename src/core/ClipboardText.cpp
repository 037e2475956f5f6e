#include "core/ClipboardText.h"

#include "core/DialdexError.h"
#include "core/ShortText.h"

#include <algorithm>

namespace dialdex {

namespace {

// Pasted text is UTF-8, so a long piece is cut where a character begins, lest the cell end in half a letter
// (and then not read as UTF-8 at all).
std::string_view cutPiece(std::string_view piece) {
    constexpr size_t max = MaxTextLength;
    if (piece.size() <= max)
        return piece;
    const auto byteAt = [piece](size_t i) { return static_cast<unsigned char>(piece[i]); };
    if ((byteAt(max) & 0xC0) == 0x80) {
        for (size_t lead = max; lead-- > 0 && max - lead <= 3;) {
            const unsigned char b = byteAt(lead);
            if ((b & 0xC0) == 0x80)
                continue;
            const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            if (lead + length > max)
                return piece.substr(0, lead);
            break;
        }
    }
    return piece.substr(0, max);
}

} // namespace

std::string selectionText(const PhoneTable& table, const GridRect& rect) {
    return selectionText(table, rect, [](std::string_view cell) { return std::string(cell); });
}

std::string selectionText(const PhoneTable& table, const GridRect& rect,
                          const std::function<std::string(std::string_view)>& cellText) {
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
            text += cellText(table.CellText(c, r));
        }
    }
    return text;
}

size_t pasteText(PhoneTable& table, GridCoord start, std::string_view text, const PieceFit& fit) {
    if (start.col < 0 || start.row < 0)
        throw DialdexError("Grid index out of range");
    PhoneTable::UpdateHold hold(table);
    text = text.substr(0, text.find('\0'));
    size_t shortened = 0;
    int32_t row = start.row;
    size_t pos = 0;
    do {
        // Programs on this desktop end their rows in LF alone, older ones in CR LF or CR.
        const size_t lineBreak = text.find_first_of("\r\n", pos);
        const std::string_view line =
            text.substr(pos, lineBreak == std::string_view::npos ? std::string_view::npos : lineBreak - pos);
        if (lineBreak == std::string_view::npos)
            pos = text.size() + 1;
        else if (text[lineBreak] == '\r' && lineBreak + 1 < text.size() && text[lineBreak + 1] == '\n')
            pos = lineBreak + 2;
        else
            pos = lineBreak + 1;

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
            const std::string_view kept = piece.size() <= MaxTextLength ? piece
                                          : fit ? piece.substr(0, std::min(fit(piece), MaxTextLength))
                                                : cutPiece(piece);
            if (kept.size() < piece.size())
                ++shortened;
            table.SetCellText(col, row, kept);
            if (tab == std::string_view::npos)
                break;
            piecePos = tab + 1;
            ++col;
        }
        ++row;
    } while (pos < text.size());
    return shortened;
}

void clearSelection(PhoneTable& table, const GridRect& rect) {
    PhoneTable::UpdateHold hold(table);
    const int32_t left = std::max(std::min(rect.Left, rect.Right), 0);
    const int32_t right = std::min(std::max(rect.Left, rect.Right), table.ColCount() - 1);
    const int32_t top = std::max(std::min(rect.Top, rect.Bottom), 0);
    const int32_t bottom = std::min(std::max(rect.Top, rect.Bottom), table.RowCount() - 1);
    for (int32_t r = top; r <= bottom; ++r)
        for (int32_t c = left; c <= right; ++c)
            table.SetCellText(c, r, {});
}

} // namespace dialdex
