#pragma once

#include <cstdint>
#include <string>

namespace dialdex {

// A user's login name, or "user <number>" when the system has none for it.
std::string userName(uint32_t uid);

// A group's name, or its number when the system has none for it.
std::string groupName(uint32_t gid);

} // namespace dialdex
