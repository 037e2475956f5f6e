#pragma once

#include "core/ContactList.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dialdex {

// The largest file an import reads: the whole file is read into memory, and no address book comes near it.
constexpr int64_t MaxImportFileSize = int64_t(256) << 20;

// Reads another program's contacts: a vCard file (see readVCardText) or a CSV export. The text may start with a
// byte order mark (UTF-8, or UTF-16, which is turned into UTF-8); a CSV text is UTF-8 when it is valid UTF-8, else
// Windows-1252. The first CSV line holds the titles, unless it already holds a phone number or a mail address (a
// program that writes no title line); then the columns are titled by what they hold. vCardExpected (a file named
// .vcf) turns a text that is not a vCard into an error instead of reading it as CSV. Throws DialdexError naming what
// and the line on binary data, an empty file, a quoted field that is not closed and a CSV line with more fields than
// titles; nothing is read then.
ContactList readContactText(std::string_view bytes, const std::string& what, bool vCardExpected = false);

// Reads the file the same way; only a regular file of at most MaxImportFileSize bytes is read, without blocking. A
// file named .vcf or .vcard is expected to be a vCard file. Throws DialdexError naming the file when it cannot be read.
ContactList readContactFile(const std::string& fileName);

} // namespace dialdex
