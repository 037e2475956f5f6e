#pragma once

#include "core/AsciiCase.h"

#include <set>
#include <string>
#include <string_view>

namespace dialdex {

// A set of settings keys, each named by its section and key. Names match as the settings file matches them:
// without regard to ASCII letter case.
class IniKeys {
public:
    void add(std::string_view section, std::string_view key) { m_keys.insert(name(section, key)); }
    void remove(std::string_view section, std::string_view key) { m_keys.erase(name(section, key)); }
    bool contains(std::string_view section, std::string_view key) const {
        return m_keys.count(name(section, key)) != 0;
    }

private:
    static std::string name(std::string_view section, std::string_view key) {
        std::string folded;
        folded.reserve(section.size() + key.size() + 1);
        for (const char c : section)
            folded.push_back(upperAscii(c));
        // A section name cannot hold the line break that separates it from the key.
        folded.push_back('\n');
        for (const char c : key)
            folded.push_back(upperAscii(c));
        return folded;
    }

    std::set<std::string> m_keys;
};

} // namespace dialdex
