#pragma once

#include <string>
#include <string_view>

namespace dialdex {

// The bytes of one modem command line: the text and a carriage return, the whole cut to 255 characters, so a
// text of 255 characters or more goes without its carriage return.
std::string commandLine(std::string_view text);

} // namespace dialdex
