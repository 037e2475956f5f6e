#pragma once

#include <string>
#include <string_view>

namespace dialdex {

// Letter case the way the program folds it everywhere: only a-z and A-Z, never accented or other letters.
constexpr char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text with a-z turned into A-Z (or A-Z into a-z), every other byte as it is.
inline std::string upperAsciiText(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        c = upperAscii(c);
    return folded;
}

inline std::string lowerAsciiText(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        c = lowerAscii(c);
    return folded;
}

constexpr bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return true;
}

} // namespace dialdex
