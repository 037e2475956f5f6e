#pragma once

#include <cstring>
#include <initializer_list>
#include <string_view>

namespace dialdex {

// Where the first of the bytes lies in text from pos on, or npos. One memchr per byte, each stopping at the nearest
// found so far: far faster than std::string_view::find_first_of on the long lines a hostile file holds.
inline size_t findFirstOf(std::string_view text, size_t pos, std::initializer_list<char> bytes) {
    if (pos >= text.size())
        return std::string_view::npos;
    const char* const start = text.data() + pos;
    size_t length = text.size() - pos;
    const char* found = nullptr;
    for (const char byte : bytes) {
        if (const void* hit = std::memchr(start, byte, length)) {
            found = static_cast<const char*>(hit);
            length = static_cast<size_t>(found - start);
        }
    }
    return found ? static_cast<size_t>(found - text.data()) : std::string_view::npos;
}

} // namespace dialdex
