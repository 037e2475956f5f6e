#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dialdex {

// Contacts read from another program's file (a vCard file or a CSV export), as fields and values, before they are
// matched to the list's columns.

// What an incoming field holds, as far as the list's columns go.
enum class FieldRole {
    Name,       // a whole name
    NamePart,   // a given, middle or family name: joined into the name when no whole name comes
    Phone,      // a phone number
    NumberType, // no values of its own: the kind of the number that each row holds
    Town,
    Tab, // a group, the kind of name the list's "Tab" column holds
    Other,
};

struct ContactField {
    // Names the field within its layout, in letters, digits, blanks and "()-._" only (see settingsSafeKey).
    std::string key;
    // What the user sees, and the title of a column made for the field (UTF-8).
    std::string title;
    FieldRole role = FieldRole::Other;
    // The kind of number a phone field holds ("cell", "work"), or nothing.
    std::string numberType;
};

// The most an import reads: as many entries as a full list could hold (16 columns each), no more values than it has
// cells, and a bounded amount of text, so that no file can ask for more memory than a full list takes.
constexpr size_t MaxImportEntries = 1000000;
constexpr size_t MaxImportValues = 16777216;
constexpr size_t MaxImportText = size_t(256) << 20;

class ContactList {
public:
    enum class Format { VCard, Csv };

    // One value of one entry: clean UTF-8 of at most MaxTextLength bytes.
    struct Value {
        uint32_t field;
        std::string_view text;
        // The incoming value was longer than a cell holds and was cut.
        bool cut;
    };

    explicit ContactList(Format format) : m_format(format) {}

    Format format() const { return m_format; }
    const std::vector<ContactField>& fields() const { return m_fields; }
    // The field of that key, added at the end when there is none yet.
    uint32_t fieldFor(const ContactField& field);
    // The field of that key, or -1.
    int32_t findField(std::string_view key) const;

    // Starts the next entry, which begins on the given line of its file. False when the list holds as many entries
    // as it may.
    bool beginEntry(int64_t line);
    // Adds a value of the field to the last entry: control characters become blanks, blanks around it go, an empty
    // value is dropped and a long one is cut to MaxTextLength bytes at a character boundary. The text must be valid
    // UTF-8. False when the list holds as many values or as much text as it may.
    bool addValue(uint32_t field, std::string_view utf8);
    // The same for the field of that key, which is added first when there is none yet and the value is kept.
    bool addValue(const ContactField& field, std::string_view utf8);
    // Adds the number type field when numbers can be of different kinds (more than one phone field); for a reader
    // to call once it has read every entry.
    void finish();

    size_t entryCount() const { return m_entries.size(); }
    int64_t entryLine(size_t entry) const { return m_entries[entry].line; }
    // The values of one entry in the order they were added.
    std::vector<Value> values(size_t entry) const;
    // Calls visit(Value) for each value of one entry, without making a list of them.
    template <typename Visit> void forEachValue(size_t entry, Visit&& visit) const;

private:
    struct StoredValue {
        uint32_t field;
        uint32_t offset;
        uint8_t length;
        bool cut;
    };
    struct Entry {
        int64_t line;
        uint32_t firstValue;
    };
    Value valueAt(size_t index) const;

    Format m_format;
    std::vector<ContactField> m_fields;
    std::unordered_map<std::string, uint32_t> m_fieldByKey;
    std::vector<Entry> m_entries;
    std::vector<StoredValue> m_values;
    std::string m_text;
};

// The error for a file that cannot be imported: what names the file ("File /home/ann/contacts.vcf"), line its line.
std::string lineError(const std::string& what, int64_t line, const std::string& reason);

// What a column title from another program says a field holds ("Mobile Phone" a number, "Home City" the town).
FieldRole guessFieldRole(std::string_view title);
// The kind of number a phone field's title names, in lower case ("Mobile Phone" gives "mobile"), or nothing.
std::string numberTypeOfTitle(std::string_view title);
// The text made fit to name a field: letters, digits, blanks and "()-._" kept, any other byte as "%XX", at most 64
// bytes.
std::string settingsSafeKey(std::string_view text);

template <typename Visit> void ContactList::forEachValue(size_t entry, Visit&& visit) const {
    const size_t end = entry + 1 < m_entries.size() ? m_entries[entry + 1].firstValue : m_values.size();
    for (size_t i = m_entries[entry].firstValue; i < end; ++i)
        visit(valueAt(i));
}

} // namespace dialdex
