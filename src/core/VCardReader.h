#pragma once

#include "core/ContactList.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace dialdex {

// The most one property may take once its folded lines are joined, and the most values one card may hold: far
// beyond any real card (a photo of several megabytes fits), but a file that folds one line on without end, or a
// card that never ends, is refused instead of filling the memory.
constexpr size_t MaxVCardLine = size_t(16) << 20;
constexpr size_t MaxCardValues = 10000;

// True when the text, after blank lines, begins with BEGIN:VCARD.
bool beginsVCard(std::string_view text);

// Reads vCards of version 2.1, 3.0 and 4.0: folded lines, quoted-printable and base64 values, the character sets
// 2.1 and 3.0 name (UTF-8, Latin-1, Latin-9, Windows-1252; a value of none is UTF-8 when it is valid, else
// Windows-1252), escapes, grouped properties and quoted and caret-encoded parameters. A card gives the fields
// "Name" (FN, else N), one phone field for each kind of number (TEL with its TYPE, or the label of its group),
// "Town" (the locality of ADR), "Organization" (ORG), "Tab" (the first of CATEGORIES), "Email" and "Note"; the
// preferred number comes first. Other properties are left out. Throws DialdexError naming what and the line when the
// text is not a vCard file, a card is cut short or a bound above is passed.
ContactList readVCardText(std::string_view text, const std::string& what);

} // namespace dialdex
