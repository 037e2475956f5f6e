#pragma once

#include "core/PhoneTable.h"

#include <functional>
#include <string>
#include <string_view>

namespace dialdex {

// The texts of the cells in rect, TAB between the cells of a row and CR LF between rows, nothing after the last
// cell. Any size is copied whole.
std::string selectionText(const PhoneTable& table, const GridRect& rect);
// The same with every cell's text passed through cellText first, for instance to bring cells written in
// different encodings to one.
std::string selectionText(const PhoneTable& table, const GridRect& rect,
                          const std::function<std::string(std::string_view)>& cellText);

// How many bytes a cell keeps of a piece longer than it holds (at most 255).
using PieceFit = std::function<size_t(std::string_view piece)>;

// Puts clipboard text into the table from start on: the text ends at its first NUL, lines end at each CR LF, CR or
// LF (a line break at the very end starts no further line), pieces end at each TAB and are cut to 255 bytes by fit;
// without one, never inside a UTF-8 character (one that would reach past byte 255 is left out whole). Every piece
// replaces its cell; the table grows right and down as pieces land outside it. An empty text is one empty piece.
// Gives the number of pieces that had to be cut. A negative start fails with "Grid index out of range".
size_t pasteText(PhoneTable& table, GridCoord start, std::string_view text, const PieceFit& fit = {});

// Empties every cell of rect that lies inside the table (the second half of a cut).
void clearSelection(PhoneTable& table, const GridRect& rect);

} // namespace dialdex
