#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace testsupport {

// A case's readable name turned into a name gtest takes: its words run together, each capitalised, so
// "empty search, empty cell" becomes EmptySearchEmptyCell. A sign that starts a number is spelt out, since
// "-1" and "1" may both be cases.
inline std::string testName(std::string_view readable) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
    const auto isUpper = [](char c) { return c >= 'A' && c <= 'Z'; };
    std::string name;
    bool wordStart = true;
    for (size_t i = 0; i < readable.size(); ++i) {
        const char c = readable[i];
        if (isDigit(c) || isLower(c) || isUpper(c)) {
            name += wordStart && isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
            wordStart = false;
            continue;
        }
        if (wordStart && (c == '-' || c == '+') && i + 1 < readable.size() && isDigit(readable[i + 1]))
            name += c == '-' ? "Minus" : "Plus";
        wordStart = true;
    }
    return name;
}

// Names each case of a table after its name member, for INSTANTIATE_TEST_SUITE_P.
struct CaseName {
    template <typename Case> std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return testName(info.param.name);
    }
};

} // namespace testsupport
