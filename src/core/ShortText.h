#pragma once

#include <cstddef>
#include <string_view>

namespace dialdex {

// Every text the program handles (a cell, a settings value, a command line, the find text) holds at most this
// many bytes; a longer one is cut.
constexpr size_t MaxTextLength = 255;

// The first MaxTextLength bytes of text.
constexpr std::string_view shortText(std::string_view text) {
    return text.substr(0, MaxTextLength);
}

} // namespace dialdex
