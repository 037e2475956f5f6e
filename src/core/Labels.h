#pragma once

#include <string>
#include <string_view>

namespace dialdex {

// The number an edit-mode numbering label stands for: leading blanks, an optional sign, digits with an optional
// "." and fraction, an optional exponent (E or e and an integer), and nothing after it. Any other text, the empty
// text included, and a number too large for a double, give 0.
double labelValue(std::string_view text);

// The label halfway between two labels' values: (before + selected) / 2 in fixed point with two decimals,
// rounded half away from zero on the decimal values as written ("1.50" and "2" give "1.75", "2.5" and "2.25" give
// "2.38"). Non-finite values count as 0.
std::string newLabel(double before, double selected);

} // namespace dialdex
