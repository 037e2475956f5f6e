#pragma once

#include <string>
#include <string_view>

namespace dialdex {

// The two sets of characters that may reach the modem, each defined here alone.
//
// The link set, for links from other programs (outside input): digits, "+" (international, at the start only),
// "*" and "#" (tones) and "," (the Hayes pause); no letter, since letters are Hayes commands and dial modifiers.
bool isDialCharacter(char c);
// The cell set, for the phone list's own cells: the link set, the dial modifiers "W" (wait for dial tone), "P" and
// "T" (pulse, tone), "!" (flash) and "@" (wait for quiet), and the visual separators, which stay as they stand.
bool isCellDialCharacter(char c);
// Separators people write for readability: blank, "-", ".", "/", "(" and ")". They mean nothing to the exchange.
bool isVisualSeparator(char c);

// A phone cell as it is dialled: cut before its first character outside the cell set (a "+" after the first dial
// character counts as outside), so nothing after a ";" or a letter reaches the modem; the rest is shown, not dialled.
struct CellNumber {
    std::string dialled;
    std::string notDialled;
};
CellNumber cellNumber(std::string_view cell);

// The digits of a number, separators and everything else left out ("+44 (0)113" gives "440113").
std::string digitsOf(std::string_view number);

} // namespace dialdex
