#pragma once

#include "core/PhoneTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dialdex {

// The first column whose title is exactly "Tab" (byte for byte, with case), or -1 when none is.
int32_t tabColumnOf(const PhoneTable& table);

// The names of the tab strip: "All", then the distinct non-empty texts of the tab column from row 1 down, in the
// order they first occur. Two texts name the same tab when they are equal with a-z folded; the form met first is
// the one listed. With no tab column (-1) only "All".
std::vector<std::string> tabNames(const PhoneTable& table, int32_t tabColumn);

} // namespace dialdex
