#pragma once

#include "core/AtomicFile.h"
#include "core/SymbolicLinks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialdex {

class IniKeys;

// A Windows-style private profile file, edited line by line so that everything a user put in it (comments,
// unknown keys, order, spacing) survives the program's writes. Names are compared without regard to ASCII case
// and blanks around them; values are trimmed and lose one pair of surrounding quotes when read.
//
// Direct: every write goes to disk at once and every read looks at the file as it is now. Pass: the file is read
// once, at the first read or write; writes change that copy and reach the disk together at UpdateFile, so a pass
// cut short (by a failure or a kill) leaves the file as it was, and a file is never made of two passes.
class IniFile {
public:
    static constexpr size_t MaxNameLength = 127;
    // A settings file holds a few hundred bytes; one beyond this is not read (its values read as defaults) and not
    // written.
    static constexpr int64_t MaxFileSize = int64_t(16) << 20;

    enum class Mode { Direct, Pass };

    // Keeps the name only; a file that does not exist reads as empty.
    explicit IniFile(std::string fileName, Mode mode = Mode::Direct);

    const std::string& FileName() const { return m_fileName; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // True when the section holds the key, whatever its value (an empty one too).
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Throws DialdexError "Unable to write to <file name>" when the file cannot be written; the old file stays.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const;
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);

    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // Throws DialdexError "File <file name> is not read: <why>" when the file is refused rather than missing or
    // unreadable (a symbolic link of another user's, see followOwnLinks). Its keys then read as their defaults,
    // and a write is refused with the same reason.
    void throwIfRefused() const;

    // Pass mode: replaces the file with every write made, at once, when any changed it, and says what of the old
    // file the new one could not keep. Throws DialdexError "Unable to write to <file name>" when it cannot, and the
    // old file stays as it was.
    ReplaceReport UpdateFile();

    // Every key read from now on is added to keys, which must outlive this object.
    void recordReadsIn(IniKeys& keys) { m_readsTo = &keys; }
    // From now on a write of a key not in keys is left out, so that a value the program never read is never
    // replaced. keys must outlive this object.
    void writeOnlyKeysIn(const IniKeys& keys) { m_writableKeys = &keys; }

private:
    // The key's value, or nothing when the section does not hold it.
    std::optional<std::string> readValue(std::string_view section, std::string_view key) const;
    bool loadLines(std::vector<std::string>& lines) const;
    // The lines to read from: the pass's copy, or the file as it is now. False when the file cannot be read.
    bool currentLines(std::vector<std::string>*& lines) const;
    ReplaceReport store(const std::string& content) const;
    [[noreturn]] void refuse() const;

    std::string m_fileName;
    Mode m_mode;
    mutable std::vector<std::string> m_lines;
    mutable bool m_loaded = false;
    mutable bool m_readable = false;
    mutable std::optional<RefusedLink> m_refusedLink;
    bool m_changed = false;
    IniKeys* m_readsTo = nullptr;
    const IniKeys* m_writableKeys = nullptr;
};

} // namespace dialdex
