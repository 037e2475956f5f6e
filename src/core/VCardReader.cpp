#include "core/VCardReader.h"

#include "core/AsciiCase.h"
#include "core/Blanks.h"
#include "core/ByteSearch.h"
#include "core/CsvFile.h"
#include "core/DialdexError.h"
#include "core/TextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dialdex {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Where the first of the characters stops lies outside double quotes, or npos.
size_t findUnquoted(std::string_view text, char stop, size_t from = 0) {
    bool inQuotes = false;
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == '"')
            inQuotes = !inQuotes;
        else if (text[i] == stop && !inQuotes)
            return i;
    }
    return std::string_view::npos;
}

// The pieces of a text between separators that no backslash escapes.
std::vector<std::string_view> splitUnescaped(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

// A text value with its escapes resolved: \n and \N a line break, \\ \, \; \: the character; any other backslash
// stays, as older writers leave lone backslashes in.
std::string unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        const char next = text[i + 1];
        if (next == 'n' || next == 'N') {
            out.push_back('\n');
            ++i;
        } else if (next == '\\' || next == ',' || next == ';' || next == ':') {
            out.push_back(next);
            ++i;
        } else {
            out.push_back('\\');
        }
    }
    return out;
}

// The text with each escape and two hex digits after it turned into that byte: quoted-printable's "=E9", a URI's
// "%E9". An escape without two hex digits stays as it is.
std::string hexEscapesDecoded(std::string_view text, char escape) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == escape && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

std::string base64Decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const int v = base64Value(c);
        if (v < 0)
            continue;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

// Parameter values may carry ^n (line break), ^' (double quote) and ^^ (caret).
std::string caretDecoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '^' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'n' || next == 'N') {
                out.push_back('\n');
                ++i;
                continue;
            }
            if (next == '\'') {
                out.push_back('"');
                ++i;
                continue;
            }
            if (next == '^') {
                out.push_back('^');
                ++i;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string unquotedParameter(std::string_view value) {
    value = trimBlanks(value);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return caretDecoded(value);
}

struct Parameter {
    std::string name; // upper case
    std::string value;
};

// A content line: [group "."] name *(";" parameter) ":" value.
struct ContentLine {
    std::string group; // upper case
    std::string name;  // upper case
    std::vector<Parameter> parameters;
    std::string_view value;

    bool has(std::string_view parameter, std::string_view value) const {
        return std::any_of(parameters.begin(), parameters.end(), [&](const Parameter& p) {
            return p.name == parameter && equalIgnoringAsciiCase(p.value, value);
        });
    }
    std::string parameter(std::string_view name) const {
        for (const Parameter& p : parameters)
            if (p.name == name)
                return p.value;
        return {};
    }
};

bool nameByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// False when the line is not a property (no colon, or no name before it).
bool parseContentLine(std::string_view line, ContentLine& out) {
    const size_t colon = findUnquoted(line, ':');
    if (colon == std::string_view::npos)
        return false;
    out.value = line.substr(colon + 1);
    std::string_view head = line.substr(0, colon);
    size_t nameEnd = 0;
    while (nameEnd < head.size() && (nameByte(head[nameEnd]) || head[nameEnd] == '.'))
        ++nameEnd;
    std::string_view fullName = trimBlanks(head.substr(0, nameEnd));
    const size_t dot = fullName.rfind('.');
    out.group = dot == std::string_view::npos ? std::string() : upperAsciiText(fullName.substr(0, dot));
    out.name = upperAsciiText(dot == std::string_view::npos ? fullName : fullName.substr(dot + 1));
    if (out.name.empty())
        return false;
    out.parameters.clear();
    std::string_view rest = head.substr(nameEnd);
    while (!rest.empty() && rest.front() == ';') {
        rest.remove_prefix(1);
        const size_t end = findUnquoted(rest, ';');
        const std::string_view parameter = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        const size_t equals = findUnquoted(parameter, '=');
        if (equals == std::string_view::npos) {
            // A bare value of 2.1: a type, or the encoding.
            const std::string value = upperAsciiText(trimBlanks(parameter));
            const bool encoding =
                value == "QUOTED-PRINTABLE" || value == "BASE64" || value == "8BIT" || value == "7BIT";
            out.parameters.push_back({encoding ? "ENCODING" : "TYPE", std::string(trimBlanks(parameter))});
            continue;
        }
        const std::string name = upperAsciiText(trimBlanks(parameter.substr(0, equals)));
        // Several values of one parameter, TYPE=work,voice, count as several parameters.
        const std::string_view values = parameter.substr(equals + 1);
        size_t start = 0;
        for (;;) {
            const size_t comma = findUnquoted(values, ',', start);
            out.parameters.push_back({name, unquotedParameter(values.substr(start, comma - start))});
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
    }
    return true;
}

// True when the property's parameters (the part of the line before its colon) name quoted-printable: such a value
// goes on past a line that ends in "=".
bool namesQuotedPrintable(std::string_view line) {
    constexpr std::string_view name = "QUOTED-PRINTABLE";
    const std::string_view head = line.substr(0, findUnquoted(line, ':'));
    for (size_t i = head.find_first_of("Qq"); i != std::string_view::npos && i + name.size() <= head.size();
         i = head.find_first_of("Qq", i + 1))
        if (equalIgnoringAsciiCase(head.substr(i, name.size()), name))
            return true;
    return false;
}

// Bytes of a character set turned into UTF-8; a set not known here, or none, is UTF-8 when the bytes are valid
// UTF-8 and Windows-1252 otherwise, as cells are shown.
std::string utf8FromCharset(std::string_view bytes, std::string_view charset) {
    if (isAscii(bytes))
        return std::string(bytes);
    const std::string name = upperAsciiText(charset);
    if (name == "ISO-8859-1" || name == "ISO8859-1" || name == "ISO_8859-1" || name == "LATIN1" || name == "L1")
        return utf8FromLatin1(bytes);
    if (name == "ISO-8859-15" || name == "ISO8859-15" || name == "LATIN-9" || name == "LATIN9")
        return utf8FromLatin9(bytes);
    if (name == "WINDOWS-1252" || name == "CP1252")
        return utf8FromWindows1252(bytes);
    return utf8FromCell(bytes);
}

// The lines of a text and where each begins: a line ends at CR LF, CR or LF.
class PhysicalLines {
public:
    explicit PhysicalLines(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    int64_t nextLine() const { return m_line; }
    // The next line's first byte, or 0 at the end.
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }

    std::string_view next() {
        const size_t end = findFirstOf(m_text, m_pos, {'\n', '\r'});
        const size_t stop = end == std::string_view::npos ? m_text.size() : end;
        const std::string_view line = m_text.substr(m_pos, stop - m_pos);
        m_pos = stop;
        if (m_pos < m_text.size()) {
            if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n')
                ++m_pos;
            ++m_pos;
        }
        ++m_line;
        return line;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
    int64_t m_line = 1;
};

struct Number {
    std::string text;
    std::string types;
    std::string group;
    int rank;
};

// What one card gives, gathered while its lines are read: the labels of grouped properties may come after them.
struct Card {
    int64_t line = 0;
    std::string fn;
    std::string nameFromN;
    std::vector<Number> numbers;
    std::vector<std::pair<std::string, int>> emails;
    std::vector<std::pair<std::string, std::string>> labels; // group, label
    std::vector<std::pair<std::string, int>> towns;
    std::string organization;
    std::string category;
    std::vector<std::string> notes;
    std::vector<std::pair<std::string, std::string>> columns; // title, value
    size_t values = 0;

    void clear() {
        line = 0;
        fn.clear();
        nameFromN.clear();
        numbers.clear();
        emails.clear();
        labels.clear();
        towns.clear();
        organization.clear();
        category.clear();
        notes.clear();
        columns.clear();
        values = 0;
    }
};

// The rank of a property among its kind: PREF=1 (4.0) first, TYPE=pref (2.1, 3.0) next to it, any other after.
int preference(const ContentLine& line) {
    const std::string pref = line.parameter("PREF");
    if (!pref.empty() && pref.size() <= 3 &&
        std::all_of(pref.begin(), pref.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::stoi(pref);
    for (const Parameter& p : line.parameters)
        if (p.name == "TYPE")
            for (const std::string_view piece : splitUnescaped(p.value, ','))
                if (equalIgnoringAsciiCase(trimBlanks(piece), "pref"))
                    return 1;
    return 101;
}

std::string joinedNonEmpty(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (const std::string& part : parts) {
        const std::string_view text = trimBlanks(part);
        if (text.empty())
            continue;
        if (!out.empty())
            out += separator;
        out += text;
    }
    return out;
}

// The label Apple's programs give a grouped number: their own labels are written as _$!<Mobile>!$_.
std::string labelText(std::string_view label) {
    label = trimBlanks(label);
    if (label.size() > 8 && label.substr(0, 4) == "_$!<" && label.substr(label.size() - 4) == ">!$_")
        return lowerAsciiText(label.substr(4, label.size() - 8));
    return std::string(label);
}

// The number a TEL value holds: a tel: URI gives its number (and extension), any other value its text.
std::string telNumber(std::string_view value) {
    if (value.size() < 4 || !equalIgnoringAsciiCase(value.substr(0, 4), "tel:"))
        return std::string(value);
    value.remove_prefix(4);
    const size_t semicolon = value.find(';');
    std::string number = hexEscapesDecoded(value.substr(0, semicolon), '%');
    if (semicolon != std::string_view::npos)
        for (const std::string_view parameter : splitUnescaped(value.substr(semicolon + 1), ';'))
            if (parameter.size() > 4 && equalIgnoringAsciiCase(parameter.substr(0, 4), "ext="))
                number += " ext. " + hexEscapesDecoded(parameter.substr(4), '%');
    return number;
}

class VCardReader {
public:
    VCardReader(std::string_view text, const std::string& what)
        : m_lines(text), m_what(what), m_contacts(ContactList::Format::VCard) {}

    ContactList read() {
        bool seenCard = false;
        while (!m_lines.atEnd()) {
            const int64_t line = m_lines.nextLine();
            const std::string_view text = logicalLine(line);
            if (trimBlanks(text).empty())
                continue;
            const bool parsed = parseContentLine(text, m_line);
            const bool vcard = parsed && equalIgnoringAsciiCase(trimBlanks(m_line.value), "VCARD");
            if (m_depth == 0) {
                if (!vcard || m_line.name != "BEGIN")
                    fail(line, seenCard ? "text outside a card"
                                        : "this is not a vCard file: it does not begin with BEGIN:VCARD");
                seenCard = true;
                m_depth = 1;
                m_version.clear();
                m_card.clear();
                m_card.line = line;
                continue;
            }
            if (!parsed)
                fail(line, "not a vCard property: no name and colon");
            if (vcard && m_line.name == "BEGIN") {
                // A card inside a card (the AGENT of 2.1) is passed over whole.
                ++m_depth;
                continue;
            }
            if (vcard && m_line.name == "END") {
                if (--m_depth == 0)
                    endCard();
                continue;
            }
            if (m_depth == 1)
                property(line);
        }
        if (m_depth > 0)
            fail(m_card.line, "the card that begins here is cut short: END:VCARD is missing");
        if (!seenCard)
            fail(1, "this is not a vCard file: it holds no card");
        m_contacts.finish();
        return std::move(m_contacts);
    }

private:
    [[noreturn]] void fail(int64_t line, const std::string& reason) const {
        throw DialdexError(lineError(m_what, line, reason));
    }

    // The next property with its folded lines joined: a line that begins with a blank goes on the one before
    // (without that blank, but with it in 2.1, which folds at blanks), and a quoted-printable value that ends in
    // "=" goes on in the next line.
    std::string_view logicalLine(int64_t line) {
        const std::string_view first = m_lines.next();
        const bool quotedPrintable = namesQuotedPrintable(first);
        const auto continues = [&](std::string_view sofar) {
            return isBlank(m_lines.peek()) ||
                   (quotedPrintable && !sofar.empty() && sofar.back() == '=' && !m_lines.atEnd());
        };
        if (!continues(first))
            return first;
        m_joined.assign(first);
        while (continues(m_joined)) {
            std::string_view next = m_lines.next();
            if (!next.empty() && isBlank(next.front()) &&
                !(quotedPrintable && !m_joined.empty() && m_joined.back() == '=')) {
                if (m_version != "2.1")
                    next.remove_prefix(1);
            } else {
                // A soft line break of quoted-printable: the "=" and the line end are no part of the value.
                m_joined.pop_back();
            }
            if (m_joined.size() + next.size() > MaxVCardLine)
                fail(line, "a property runs on over more than " + std::to_string(MaxVCardLine >> 20) +
                               " MiB of folded lines");
            m_joined.append(next);
        }
        return m_joined;
    }

    // The value's bytes once its transfer encoding is undone.
    std::string rawValue() const {
        const std::string_view value = m_line.value;
        if (m_line.has("ENCODING", "QUOTED-PRINTABLE"))
            return hexEscapesDecoded(value, '=');
        if (m_line.has("ENCODING", "BASE64") || m_line.has("ENCODING", "B"))
            return base64Decoded(value);
        return std::string(value);
    }

    // One text of the value as UTF-8, escapes resolved.
    std::string text(std::string_view part) const {
        return utf8FromCharset(unescaped(part), m_line.parameter("CHARSET"));
    }

    void property(int64_t line) {
        const std::string& name = m_line.name;
        if (name == "VERSION") {
            m_version = std::string(trimBlanks(m_line.value));
            if (m_version != "2.1" && m_version != "3.0" && m_version != "4.0")
                fail(line, "vCard version " + m_version + " is not read (2.1, 3.0 and 4.0 are)");
            return;
        }
        const bool known = name == "FN" || name == "N" || name == "TEL" || name == "ADR" || name == "ORG" ||
                           name == "CATEGORIES" || name == "EMAIL" || name == "NOTE" || name == "X-ABLABEL" ||
                           name == "X-DIALDEX-COLUMN";
        if (!known)
            return;
        if (++m_card.values > MaxCardValues)
            fail(m_card.line, "the card that begins here holds more than " + withThousands(MaxCardValues) + " values");
        const std::string raw = rawValue();
        if (name == "FN") {
            if (m_card.fn.empty())
                m_card.fn = text(raw);
        } else if (name == "N") {
            if (!m_card.nameFromN.empty())
                return;
            // Family; given; additional; prefixes; suffixes, written as prefixes given additional family suffixes.
            std::vector<std::string> parts;
            for (const std::string_view part : splitUnescaped(raw, ';'))
                parts.push_back(joinedNonEmpty(pieces(part), " "));
            parts.resize(5);
            m_card.nameFromN = joinedNonEmpty({parts[3], parts[1], parts[2], parts[0], parts[4]}, " ");
        } else if (name == "TEL") {
            std::string types;
            for (const Parameter& p : m_line.parameters) {
                if (p.name != "TYPE")
                    continue;
                // A list in quotes, TYPE="cell,voice", is a list all the same.
                for (const std::string_view piece : splitUnescaped(p.value, ',')) {
                    const std::string type = lowerAsciiText(trimBlanks(piece));
                    if (type.empty() || type == "voice" || type == "pref" ||
                        (" " + types + " ").find(" " + type + " ") != std::string::npos)
                        continue;
                    types += (types.empty() ? "" : " ") + utf8FromCell(type);
                }
            }
            // A tel: URI's escapes may stand for any bytes.
            m_card.numbers.push_back({utf8FromCell(telNumber(text(raw))), types, m_line.group, preference(m_line)});
        } else if (name == "ADR") {
            std::vector<std::string_view> parts = splitUnescaped(raw, ';');
            if (parts.size() > 3)
                m_card.towns.emplace_back(text(parts[3]), preference(m_line));
        } else if (name == "ORG") {
            if (!m_card.organization.empty())
                return;
            std::vector<std::string> parts;
            for (const std::string_view part : splitUnescaped(raw, ';'))
                parts.push_back(text(part));
            m_card.organization = joinedNonEmpty(parts, ", ");
        } else if (name == "CATEGORIES") {
            if (!m_card.category.empty())
                return;
            for (const std::string& category : pieces(raw))
                if (!trimBlanks(category).empty()) {
                    m_card.category = category;
                    break;
                }
        } else if (name == "EMAIL") {
            m_card.emails.emplace_back(text(raw), preference(m_line));
        } else if (name == "NOTE") {
            m_card.notes.push_back(text(raw));
        } else if (name == "X-ABLABEL") {
            if (!m_line.group.empty())
                m_card.labels.emplace_back(m_line.group, labelText(text(raw)));
        } else if (name == "X-DIALDEX-COLUMN") {
            const std::string title = utf8FromCell(m_line.parameter("X-TITLE"));
            if (!trimBlanks(title).empty())
                m_card.columns.emplace_back(title, text(raw));
        }
    }

    // The texts of a list value, separated by commas no backslash escapes.
    std::vector<std::string> pieces(std::string_view part) const {
        std::vector<std::string> out;
        for (const std::string_view piece : splitUnescaped(part, ','))
            out.push_back(text(piece));
        return out;
    }

    template <typename T> static void byPreference(std::vector<T>& items) {
        std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) { return a.second < b.second; });
    }

    void add(const ContactField& field, std::string_view value) {
        if (!m_contacts.addValue(field, value))
            fail(m_card.line, "more contacts than can be imported at once");
    }

    void endCard() {
        if (!m_contacts.beginEntry(m_card.line))
            fail(m_card.line, "more than " + withThousands(MaxImportEntries) + " cards");
        add({"Name", "Name", FieldRole::Name, {}}, m_card.fn.empty() ? m_card.nameFromN : m_card.fn);
        std::stable_sort(m_card.numbers.begin(), m_card.numbers.end(),
                         [](const Number& a, const Number& b) { return a.rank < b.rank; });
        for (Number& number : m_card.numbers) {
            for (const auto& [group, label] : m_card.labels)
                if (!number.group.empty() && group == number.group && !label.empty())
                    number.types = label;
            const std::string kind = std::string(trimBlanks(number.types));
            if (kind.empty())
                add({"Phone", "Phone", FieldRole::Phone, {}}, number.text);
            else
                add({settingsSafeKey("Phone " + kind), "Phone (" + kind + ")", FieldRole::Phone, kind}, number.text);
        }
        byPreference(m_card.towns);
        for (const auto& [town, rank] : m_card.towns)
            if (!trimBlanks(town).empty()) {
                add({"Town", "Town", FieldRole::Town, {}}, town);
                break;
            }
        add({"Organization", "Organization", FieldRole::Other, {}}, m_card.organization);
        byPreference(m_card.emails);
        for (const auto& email : m_card.emails)
            add({"Email", "Email", FieldRole::Other, {}}, email.first);
        add({"Tab", "Tab", FieldRole::Tab, {}}, m_card.category);
        for (const std::string& note : m_card.notes)
            add({"Note", "Note", FieldRole::Other, {}}, note);
        for (const auto& [title, value] : m_card.columns)
            add({settingsSafeKey("Column " + title), title, guessFieldRole(title), {}}, value);
    }

    PhysicalLines m_lines;
    const std::string& m_what;
    ContactList m_contacts;
    ContentLine m_line;
    std::string m_joined;
    std::string m_version;
    Card m_card;
    int m_depth = 0;
};

} // namespace

bool beginsVCard(std::string_view text) {
    PhysicalLines lines(text);
    while (!lines.atEnd()) {
        const std::string_view line = trimBlanks(lines.next());
        if (line.empty())
            continue;
        ContentLine parsed;
        return parseContentLine(line, parsed) && parsed.name == "BEGIN" &&
               equalIgnoringAsciiCase(trimBlanks(parsed.value), "VCARD");
    }
    return false;
}

ContactList readVCardText(std::string_view text, const std::string& what) {
    return VCardReader(text, what).read();
}

} // namespace dialdex
