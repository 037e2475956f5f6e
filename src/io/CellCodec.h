#pragma once

#include "core/ShortText.h"

#include <QString>

#include <string>
#include <string_view>

namespace dialdex {

// Cells are byte strings kept byte for byte. They are shown as UTF-8 when they are valid UTF-8 and as
// Windows-1252 otherwise (lists written by the old program); typed text is stored as UTF-8.
QString cellDisplayText(std::string_view bytes);

// The character Windows-1252 shows for a byte.
QChar windows1252Char(unsigned char byte);

// What the cell shows, as UTF-8: a UTF-8 cell as it is, any other decoded from Windows-1252.
std::string cellShownAsUtf8(std::string_view bytes);

// How many bytes the text takes as UTF-8.
qsizetype utf8Length(QStringView text);

// The longest start of text whose UTF-8 takes at most budget bytes and which ends between two characters as the
// reader sees them (a letter keeps its accents). Every text cut to a cell is cut here.
qsizetype fittingLength(const QString& text, qsizetype budget);

// UTF-8 of the text, cut to at most maxBytes where fittingLength cuts it.
std::string cellFromTyped(const QString& text, size_t maxBytes = MaxTextLength);

// How many bytes of a UTF-8 text a cell keeps: all of them when they fit, else the whole characters that do.
size_t cellFittingBytes(std::string_view utf8);

// What the user is told wherever a text had to be cut to fit a cell: "A cell holds at most 255 bytes".
QString cellLimitText();

} // namespace dialdex
