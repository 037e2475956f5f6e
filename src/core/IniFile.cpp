#include "core/IniFile.h"

#include "core/Blanks.h"

#include "core/AsciiCase.h"
#include "core/AtomicFile.h"
#include "core/FileReading.h"
#include "core/IniKeys.h"
#include "core/IntegerRule.h"
#include "core/ShortText.h"
#include "core/WriteError.h"

#include <cerrno>

namespace dialdex {

namespace {

std::string_view cleanName(std::string_view name) {
    return trimBlanks(name.substr(0, IniFile::MaxNameLength));
}

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;
    // Trimmed, with any quotes still on.
    std::string_view value;
};

ParsedLine parseLine(std::string_view text) {
    ParsedLine line;
    std::string_view body = trimBlanks(text);
    if (body.empty() || body.front() == ';')
        return line;
    if (body.front() == '[') {
        body.remove_prefix(1);
        line.kind = LineKind::Section;
        line.name = trimBlanks(body.substr(0, body.find(']')));
        return line;
    }
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return line;
    line.kind = LineKind::Key;
    line.name = trimBlanks(text.substr(0, equals));
    line.value = trimBlanks(text.substr(equals + 1));
    return line;
}

bool isQuoted(std::string_view v) {
    return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

std::string_view unquote(std::string_view v) {
    return isQuoted(v) ? v.substr(1, v.size() - 2) : v;
}

// Quotes keep what trimming and unquoting on the way back in would otherwise take away.
std::string encodeValue(std::string_view v) {
    if (!v.empty() && (isBlank(v.front()) || isBlank(v.back()) || isQuoted(v)))
        return '"' + std::string(v) + '"';
    return std::string(v);
}

// A line file cannot hold a line break in a value; what follows one would read as lines of its own.
std::string_view storableValue(std::string_view v) {
    return v.substr(0, v.find_first_of("\r\n"));
}

std::vector<std::string> splitLines(const std::string& content) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < content.size()) {
        const size_t lf = content.find('\n', start);
        size_t end = lf == std::string::npos ? content.size() : lf;
        if (end > start && content[end - 1] == '\r')
            --end;
        lines.emplace_back(content, start, end - start);
        if (lf == std::string::npos)
            break;
        start = lf + 1;
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string content;
    for (const std::string& line : lines) {
        content += line;
        content += "\r\n";
    }
    return content;
}

struct KeyPlace {
    static constexpr size_t none = static_cast<size_t>(-1);
    size_t sectionLine = none;
    size_t keyLine = none;
    // The section line or the last key line of the section: a new key goes right after it.
    size_t lastLine = none;
};

// Only the first section of a name counts, and the first key of a name within it.
KeyPlace locate(const std::vector<std::string>& lines, std::string_view section, std::string_view key) {
    KeyPlace place;
    for (size_t i = 0; i < lines.size(); ++i) {
        const ParsedLine line = parseLine(lines[i]);
        if (line.kind == LineKind::Section) {
            if (place.sectionLine != KeyPlace::none)
                break;
            if (equalIgnoringAsciiCase(line.name, section))
                place.sectionLine = place.lastLine = i;
        } else if (line.kind == LineKind::Key && place.sectionLine != KeyPlace::none) {
            if (equalIgnoringAsciiCase(line.name, key)) {
                place.keyLine = i;
                break;
            }
            place.lastLine = i;
        }
    }
    return place;
}

} // namespace

IniFile::IniFile(std::string fileName, Mode mode) : m_fileName(std::move(fileName)), m_mode(mode) {}

std::optional<std::string> IniFile::readValue(std::string_view section, std::string_view key) const {
    const std::string_view sectionName = cleanName(section);
    const std::string_view keyName = cleanName(key);
    if (m_readsTo)
        m_readsTo->add(sectionName, keyName);
    std::vector<std::string> fresh;
    std::vector<std::string>* lines = &fresh;
    currentLines(lines);
    const KeyPlace place = locate(*lines, sectionName, keyName);
    if (place.keyLine == KeyPlace::none)
        return std::nullopt;
    return std::string(shortText(unquote(parseLine((*lines)[place.keyLine]).value)));
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    std::optional<std::string> value = readValue(section, key);
    return value ? std::move(*value) : std::string(shortText(defaultValue));
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    return readValue(section, key).has_value();
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view sectionName = cleanName(section);
    const std::string_view keyName = cleanName(key);
    if (m_writableKeys && !m_writableKeys->contains(sectionName, keyName))
        return;
    std::vector<std::string> fresh;
    std::vector<std::string>* linesAt = &fresh;
    if (!currentLines(linesAt))
        refuse();
    std::vector<std::string>& lines = *linesAt;
    const std::string_view text = storableValue(value);
    const KeyPlace place = locate(lines, sectionName, keyName);
    if (place.keyLine != KeyPlace::none) {
        std::string& line = lines[place.keyLine];
        // A line that already holds the value keeps the user's spacing and quoting, and the file is not touched.
        if (unquote(parseLine(line).value) == text)
            return;
        line = line.substr(0, line.find('=') + 1) + encodeValue(text);
    } else {
        std::string keyLine = std::string(keyName) + '=' + encodeValue(text);
        if (place.sectionLine != KeyPlace::none) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place.lastLine + 1), std::move(keyLine));
        } else {
            if (!lines.empty() && !trimBlanks(lines.back()).empty())
                lines.emplace_back();
            lines.push_back('[' + std::string(sectionName) + ']');
            lines.push_back(std::move(keyLine));
        }
    }
    if (m_mode == Mode::Pass)
        m_changed = true;
    else
        store(joinLines(lines));
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const {
    return readIntegerText(ReadString(section, key, ""), defaultValue);
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

ReplaceReport IniFile::UpdateFile() {
    if (m_mode != Mode::Pass || !m_changed)
        return {};
    ReplaceReport report = store(joinLines(m_lines));
    m_changed = false;
    return report;
}

bool IniFile::currentLines(std::vector<std::string>*& lines) const {
    if (m_mode == Mode::Direct)
        return loadLines(*lines);
    if (!m_loaded) {
        m_readable = loadLines(m_lines);
        m_loaded = true;
    }
    lines = &m_lines;
    return m_readable;
}

// A missing file is an empty one; a file that is there but cannot be read gives false, so that a write does not
// replace contents it never saw.
bool IniFile::loadLines(std::vector<std::string>& lines) const {
    lines.clear();
    std::string content;
    const FileReadResult result = readRegularFile(m_fileName, MaxFileSize, content);
    m_refusedLink = result.refusedLink;
    switch (result.status) {
    case FileReadResult::Status::Read:
        lines = splitLines(content);
        return true;
    case FileReadResult::Status::Missing:
        // Only a file that is not there at all counts as empty; one that cannot be opened is not replaced.
        return result.error == ENOENT;
    default:
        return false;
    }
}

ReplaceReport IniFile::store(const std::string& content) const {
    return replaceFile(m_fileName, content);
}

void IniFile::throwIfRefused() const {
    std::vector<std::string> fresh;
    std::vector<std::string>* lines = &fresh;
    currentLines(lines);
    if (m_refusedLink)
        throw DialdexError(refusedLinkReadMessage(m_fileName, *m_refusedLink));
}

void IniFile::refuse() const {
    if (m_refusedLink)
        throw WriteError(m_fileName, refusedLinkReason(m_fileName, *m_refusedLink));
    throw WriteError(m_fileName);
}

} // namespace dialdex
