#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dialdex {

// Cells are byte strings shown as UTF-8 when they are valid UTF-8 and as Windows-1252 otherwise (lists written by
// the old program). Windows-1252 differs from Latin-1 only in 0x80..0x9F; its undefined bytes map to themselves,
// as Windows maps them.
char16_t windows1252Char(unsigned char byte);

bool isValidUtf8(std::string_view bytes);

// The Windows-1252 bytes of a UTF-8 text, or none when the text is not UTF-8 or holds a character that
// Windows-1252 has no byte for.
std::optional<std::string> windows1252Of(std::string_view utf8);

} // namespace dialdex
