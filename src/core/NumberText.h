#pragma once

#include <cstdint>
#include <string>

namespace dialdex {

// A count as the program's messages write it: "16,777,216".
std::string withThousands(int64_t n);

} // namespace dialdex
