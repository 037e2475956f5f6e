#include "core/CsvRecords.h"

#include "core/ByteSearch.h"
#include "core/ContactList.h"
#include "core/CsvFile.h"
#include "core/DialdexError.h"

#include <deque>

namespace dialdex {

namespace {

constexpr char quote = '"';

bool lineBreak(char c) {
    return c == '\r' || c == '\n';
}

// Reads records one by one, keeping each field a view into the text unless it held a doubled quote.
class RecordReader {
public:
    RecordReader(std::string_view text, char separator) : m_text(text), m_separator(separator) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    int64_t line() const { return m_line; }

    // Skips blank lines; false at the end of the text.
    bool skipBlankLines() {
        while (!atEnd() && lineBreak(m_text[m_pos]))
            endOfLine();
        return !atEnd();
    }

    // The fields of the record that starts here; unclosed is the line of a quoted field that never closes, or 0. A
    // record is read no further than one field beyond the most columns a list may have.
    const std::vector<std::string_view>& record(int64_t& unclosed) {
        m_fields.clear();
        m_unquotedUsed = 0;
        unclosed = 0;
        for (;;) {
            if (static_cast<int64_t>(m_fields.size()) > MaxListColumns)
                return m_fields;
            if (!atEnd() && m_text[m_pos] == quote) {
                const int64_t startLine = m_line;
                if (!quotedField()) {
                    unclosed = startLine;
                    return m_fields;
                }
            } else {
                const size_t start = m_pos;
                while (!atEnd() && m_text[m_pos] != m_separator && !lineBreak(m_text[m_pos]))
                    ++m_pos;
                m_fields.push_back(m_text.substr(start, m_pos - start));
            }
            if (atEnd())
                return m_fields;
            if (m_text[m_pos] == m_separator) {
                ++m_pos;
                continue;
            }
            endOfLine();
            return m_fields;
        }
    }

private:
    void endOfLine() {
        if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n')
            ++m_pos;
        ++m_pos;
        ++m_line;
    }

    // Where the field ends when a quote before pos closes it: blanks may stand between the quote and what ends the
    // field. npos when nothing ends the field there, so the quote is text.
    size_t fieldEndAfterQuote(size_t pos) const {
        while (pos < m_text.size() && (m_text[pos] == ' ' || m_text[pos] == '\t') && m_text[pos] != m_separator)
            ++pos;
        if (pos >= m_text.size() || m_text[pos] == m_separator || lineBreak(m_text[pos]))
            return pos;
        return std::string_view::npos;
    }

    // A field in quotes, m_pos at its opening quote; false when the text ends inside it.
    bool quotedField() {
        const size_t start = ++m_pos;
        std::string* unquoted = nullptr;
        size_t copiedUpTo = start;
        for (;;) {
            const size_t next = findFirstOf(m_text, m_pos, {'"', '\n', '\r'});
            if (next == std::string_view::npos) {
                m_pos = m_text.size();
                return false;
            }
            if (m_text[next] != quote) {
                // A line break inside quotes is text; only the line count moves.
                m_pos = next;
                if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n')
                    ++m_pos;
                ++m_pos;
                ++m_line;
                continue;
            }
            if (next + 1 < m_text.size() && m_text[next + 1] == quote) {
                // A doubled quote stands for one: the field needs a copy of its own from here on.
                if (!unquoted)
                    unquoted = &scratch();
                unquoted->append(m_text.data() + copiedUpTo, next + 1 - copiedUpTo);
                copiedUpTo = next + 2;
                m_pos = next + 2;
                continue;
            }
            const size_t end = fieldEndAfterQuote(next + 1);
            if (end == std::string_view::npos) {
                m_pos = next + 1;
                continue;
            }
            m_pos = end;
            if (unquoted) {
                unquoted->append(m_text.data() + copiedUpTo, next - copiedUpTo);
                m_fields.push_back(*unquoted);
            } else {
                m_fields.push_back(m_text.substr(start, next - start));
            }
            return true;
        }
    }

    std::string& scratch() {
        if (m_unquotedUsed == m_unquoted.size())
            m_unquoted.emplace_back();
        std::string& s = m_unquoted[m_unquotedUsed++];
        s.clear();
        return s;
    }

    std::string_view m_text;
    char m_separator;
    size_t m_pos = 0;
    int64_t m_line = 1;
    std::vector<std::string_view> m_fields;
    // A deque, so that views into earlier fields of the record stay valid while it grows.
    std::deque<std::string> m_unquoted;
    size_t m_unquotedUsed = 0;
};

} // namespace

void readCsvRecords(std::string_view text, char separator, const std::string& what,
                    const std::function<void(int64_t line, const std::vector<std::string_view>& fields)>& record) {
    RecordReader reader(text, separator);
    while (reader.skipBlankLines()) {
        const int64_t line = reader.line();
        int64_t unclosed = 0;
        const std::vector<std::string_view>& fields = reader.record(unclosed);
        if (unclosed)
            throw DialdexError(lineError(what, unclosed, "a field in quotes is not closed"));
        if (static_cast<int64_t>(fields.size()) > MaxListColumns)
            throw DialdexError(lineError(what, line, "more than " + withThousands(MaxListColumns) + " fields"));
        record(line, fields);
    }
}

char csvSeparatorOf(std::string_view text) {
    bool inQuotes = false;
    bool semicolon = false;
    bool tab = false;
    for (const char c : text) {
        if (c == quote) {
            inQuotes = !inQuotes;
        } else if (!inQuotes) {
            if (c == ',')
                return ',';
            if (lineBreak(c))
                break;
            semicolon = semicolon || c == ';';
            tab = tab || c == '\t';
        }
    }
    return semicolon ? ';' : tab ? '\t' : ',';
}

void appendCsvRecord(std::string& out, const std::vector<std::string_view>& fields) {
    bool first = true;
    for (const std::string_view field : fields) {
        if (!first)
            out.push_back(',');
        first = false;
        if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
            out.append(field);
            continue;
        }
        out.push_back(quote);
        for (const char c : field) {
            if (c == quote)
                out.push_back(quote);
            out.push_back(c);
        }
        out.push_back(quote);
    }
    out.append("\r\n");
}

} // namespace dialdex
