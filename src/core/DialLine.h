#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace dialdex {

// The dial line: "AT", the dial text, the prefix only for a number whose first character is the digit 0,
// then the number; at most 255 characters.
std::string buildDialLine(std::string_view dialText, std::string_view prefix, std::string_view number);

// The parts joined and cut to the 255 characters a command line can hold.
std::string joinCommand(std::initializer_list<std::string_view> parts);

} // namespace dialdex
