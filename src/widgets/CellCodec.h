#pragma once

#include "core/ShortText.h"

#include <QString>

#include <string>
#include <string_view>

// Cells are byte strings kept byte for byte. They are shown as UTF-8 when they are valid UTF-8 and as
// Windows-1252 otherwise (lists written by the old program); typed text is stored as UTF-8.
QString cellDisplayText(std::string_view bytes);

// What the cell shows, as UTF-8: a UTF-8 cell as it is, any other decoded from Windows-1252.
std::string cellShownAsUtf8(std::string_view bytes);

// UTF-8 of the text, cut to at most maxBytes at a character boundary.
std::string cellFromTyped(const QString& text, size_t maxBytes = dialdex::MaxTextLength);
