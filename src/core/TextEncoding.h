#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dialdex {

// The character sets the program meets in cells and in files from other programs, turned into UTF-8. Cells are byte
// strings: valid UTF-8 is shown as it is, any other as Windows-1252 (lists written by the old program).

bool isValidUtf8(std::string_view bytes);
bool isAscii(std::string_view bytes);

// The character a Windows-1252 byte stands for. Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five
// bytes it leaves undefined stand for themselves, as Windows maps them.
char32_t windows1252CodePoint(unsigned char byte);

// The Windows-1252 bytes of a UTF-8 text, or none when the text is not UTF-8 or holds a character that
// Windows-1252 has no byte for.
std::optional<std::string> windows1252Of(std::string_view utf8);

void appendUtf8(std::string& out, char32_t codePoint);

std::string utf8FromWindows1252(std::string_view bytes);
std::string utf8FromLatin1(std::string_view bytes);
// ISO-8859-15: Latin-1 with the euro sign and seven other letters in place of eight signs.
std::string utf8FromLatin9(std::string_view bytes);
// UTF-16 without its byte order mark; a lone surrogate becomes U+FFFD and a last odd byte is dropped.
std::string utf8FromUtf16(std::string_view bytes, bool bigEndian);

// What a cell shows, as UTF-8: a UTF-8 cell as it is, any other decoded from Windows-1252.
std::string utf8FromCell(std::string_view bytes);

// The longest start of the UTF-8 text of at most maxBytes that cuts no character in half.
std::string_view cutUtf8(std::string_view text, size_t maxBytes);

} // namespace dialdex
