#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dialdex {

// A Windows-style private profile file, edited line by line so that everything a user put in it (comments,
// unknown keys, order, spacing) survives the program's writes. Names are compared without regard to ASCII case
// and blanks around them; values are trimmed and lose one pair of surrounding quotes when read. Every write
// goes to disk at once and every read looks at the file as it is now, so objects need not live long.
class IniFile {
public:
    static constexpr size_t MaxNameLength = 127;

    // Keeps the name only; a file that does not exist reads as empty.
    explicit IniFile(std::string fileName);

    const std::string& FileName() const { return m_fileName; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // Throws DialdexError "Unable to write to <file name>" when the file cannot be written; the old file stays.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const;
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);

    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    void WriteBool(std::string_view section, std::string_view key, bool value);

private:
    bool loadLines(std::vector<std::string>& lines) const;
    void store(const std::string& content) const;
    [[noreturn]] void refuse() const;

    std::string m_fileName;
};

} // namespace dialdex
