#include "core/ContactList.h"

#include "core/AsciiCase.h"

#include "core/ShortText.h"

#include <algorithm>
#include <initializer_list>

namespace dialdex {

namespace {

bool wordByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b >= 0x80;
}

// The title's words in lower case: runs of letters and digits (any byte beyond ASCII counts as a letter).
std::vector<std::string> wordsOf(std::string_view title) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : title) {
        if (wordByte(c)) {
            word.push_back(lowerAscii(c));
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

bool isOneOf(const std::string& word, std::initializer_list<const char*> list) {
    return std::any_of(list.begin(), list.end(), [&](const char* w) { return word == w; });
}

bool anyWordOf(const std::vector<std::string>& words, std::initializer_list<const char*> list) {
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return isOneOf(w, list); });
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

bool isBlankOrControl(char c) {
    return c == ' ' || (static_cast<unsigned char>(c) < 0x20) || c == '\x7F';
}

std::string_view trimmedValue(std::string_view text) {
    while (!text.empty() && isBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlankOrControl(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

uint32_t ContactList::fieldFor(const ContactField& field) {
    const auto [found, added] = m_fieldByKey.try_emplace(field.key, static_cast<uint32_t>(m_fields.size()));
    if (added)
        m_fields.push_back(field);
    return found->second;
}

int32_t ContactList::findField(std::string_view key) const {
    const auto found = m_fieldByKey.find(std::string(key));
    return found == m_fieldByKey.end() ? -1 : static_cast<int32_t>(found->second);
}

bool ContactList::beginEntry(int64_t line) {
    if (m_entries.size() >= MaxImportEntries)
        return false;
    m_entries.push_back({line, static_cast<uint32_t>(m_values.size())});
    return true;
}

bool ContactList::addValue(const ContactField& field, std::string_view utf8) {
    return trimmedValue(utf8).empty() || addValue(fieldFor(field), utf8);
}

bool ContactList::addValue(uint32_t field, std::string_view utf8) {
    const std::string_view text = trimmedValue(utf8);
    if (text.empty())
        return true;
    if (m_values.size() >= MaxImportValues || m_text.size() + MaxTextLength > MaxImportText)
        return false;
    // Control characters (a note's line breaks) become one blank each run, as a cell holds no line break.
    const size_t offset = m_text.size();
    bool previousControl = false;
    bool cut = false;
    for (const char c : text) {
        const bool control = static_cast<unsigned char>(c) < 0x20 || c == '\x7F';
        if (control && previousControl)
            continue;
        previousControl = control;
        if (m_text.size() - offset == MaxTextLength) {
            cut = true;
            // Back to a character boundary, so the cell holds no broken character.
            if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) {
                while (m_text.size() > offset && (static_cast<unsigned char>(m_text.back()) & 0xC0) == 0x80)
                    m_text.pop_back();
                if (m_text.size() > offset)
                    m_text.pop_back();
            }
            break;
        }
        m_text.push_back(control ? ' ' : c);
    }
    const size_t stored = m_text.size() - offset;
    m_values.push_back({field, static_cast<uint32_t>(offset), static_cast<uint8_t>(stored), cut});
    return true;
}

void ContactList::finish() {
    const auto phones = std::count_if(m_fields.begin(), m_fields.end(),
                                      [](const ContactField& f) { return f.role == FieldRole::Phone; });
    if (phones > 1)
        fieldFor({"Phone type", "Phone type", FieldRole::NumberType, {}});
}

ContactList::Value ContactList::valueAt(size_t index) const {
    const StoredValue& v = m_values[index];
    return {v.field, std::string_view(m_text).substr(v.offset, v.length), v.cut};
}

std::vector<ContactList::Value> ContactList::values(size_t entry) const {
    std::vector<Value> out;
    forEachValue(entry, [&](const Value& v) { out.push_back(v); });
    return out;
}

std::string lineError(const std::string& what, int64_t line, const std::string& reason) {
    return what + ", line " + std::to_string(line) + ": " + reason;
}

FieldRole guessFieldRole(std::string_view title) {
    const std::vector<std::string> words = wordsOf(title);
    const std::string name = joined(words);
    if (name == "tab" || anyWordOf(words, {"category", "categories", "group", "groups"}))
        return FieldRole::Tab;
    if (anyWordOf(words, {"phone", "phones", "telephone", "tel", "mobile", "cell", "cellular", "fax", "pager"}))
        return anyWordOf(words, {"type", "label", "kind"}) ? FieldRole::Other : FieldRole::Phone;
    if (anyWordOf(words, {"city", "town", "locality"}))
        return FieldRole::Town;
    if (isOneOf(name, {"name", "full name", "display name", "formatted name", "contact name", "fn"}))
        return FieldRole::Name;
    if (isOneOf(name, {"first name", "given name", "middle name", "additional name", "last name", "family name",
                       "surname", "name prefix", "prefix", "name suffix", "suffix"}))
        return FieldRole::NamePart;
    return FieldRole::Other;
}

std::string numberTypeOfTitle(std::string_view title) {
    std::vector<std::string> words = wordsOf(title);
    words.erase(std::remove_if(words.begin(), words.end(),
                               [](const std::string& w) {
                                   return isOneOf(w, {"phone", "telephone", "tel", "number", "no", "nr", "value"}) ||
                                          std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
                               }),
                words.end());
    return joined(words);
}

std::string settingsSafeKey(std::string_view text) {
    constexpr size_t MaxKey = 64;
    static const char hex[] = "0123456789ABCDEF";
    std::string key;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        const bool kept = (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
                          std::string_view(" ()-._").find(c) != std::string_view::npos;
        const size_t room = kept ? 1 : 3;
        if (key.size() + room > MaxKey)
            break;
        if (kept) {
            key.push_back(c);
        } else {
            key.push_back('%');
            key.push_back(hex[b >> 4]);
            key.push_back(hex[b & 15]);
        }
    }
    // A key is compared trimmed; blanks at its ends would not come back.
    while (!key.empty() && key.back() == ' ')
        key.back() = '_';
    if (!key.empty() && key.front() == ' ')
        key.front() = '_';
    return key;
}

} // namespace dialdex
