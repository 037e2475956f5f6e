#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dialdex {

// Comma-separated records as other programs write them (RFC 4180), unlike the list's own file: a field in quotes
// may hold the separator, line breaks and doubled quotes. A quote that closes a field only where the field ends (a
// separator, a line end or the end of the text follows); any other quote inside a quoted field is taken as text, as
// programs that never double their quotes mean it. A record ends at CR LF, CR or LF outside quotes; blank lines hold
// no record.

// Calls record(line, fields) for each record; line is where it begins (from 1), and the views last until the next
// call. Throws DialdexError (lineError with what) when a quoted field is not closed, and when a record has more fields
// than a list may have columns (MaxListColumns).
void readCsvRecords(std::string_view text, char separator, const std::string& what,
                    const std::function<void(int64_t line, const std::vector<std::string_view>& fields)>& record);

// The separator of the title line: a comma, unless the line holds none outside quotes but holds a semicolon or a
// tab (the forms spreadsheets write in some countries).
char csvSeparatorOf(std::string_view text);

// Appends one record: fields separated by commas, a field holding a comma, a quote, CR or LF in quotes with its
// quotes doubled, and CR LF after it.
void appendCsvRecord(std::string& out, const std::vector<std::string_view>& fields);

} // namespace dialdex
