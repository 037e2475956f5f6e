#include "core/ContactFile.h"

#include "core/AsciiCase.h"
#include "core/Blanks.h"
#include "core/CsvFile.h"
#include "core/CsvRecords.h"
#include "core/DialdexError.h"
#include "core/FileReading.h"
#include "core/TextEncoding.h"
#include "core/VCardReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace dialdex {

namespace {

int64_t lineOf(std::string_view text, size_t pos) {
    int64_t line = 1;
    for (size_t i = 0; i < pos; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            ++line;
    return line;
}

// Where the first byte lies that no text file holds (a control character other than a tab or a line end), or npos.
size_t firstBinaryByte(std::string_view text) {
    const auto binary = [](unsigned char b) { return b < 0x20 && b != '\t' && b != '\r' && b != '\n'; };
    size_t i = 0;
    // Eight bytes at a time: only a word that holds a byte below 0x20 is looked at byte by byte.
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        if (((word - 0x2020202020202020ULL) & ~word & 0x8080808080808080ULL) == 0)
            continue;
        for (size_t j = i; j < i + 8; ++j)
            if (binary(static_cast<unsigned char>(text[j])))
                return j;
    }
    for (; i < text.size(); ++i)
        if (binary(static_cast<unsigned char>(text[i])))
            return i;
    return std::string_view::npos;
}

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

bool isPhoneLike(std::string_view value) {
    if (value.empty() || !((value[0] >= '0' && value[0] <= '9') || value[0] == '+' || value[0] == '('))
        return false;
    int digits = 0;
    for (const char c : value) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (std::string_view(" +-()./").find(c) == std::string_view::npos)
            return false;
    }
    return digits >= 6;
}

bool isMailLike(std::string_view value) {
    const size_t at = value.find('@');
    return at != std::string_view::npos && at > 0 && value.find(' ') == std::string_view::npos &&
           value.find('.', at) != std::string_view::npos;
}

// Titles for the columns of a file without a title line, from what the first lines hold: the numbers' columns are
// "Phone", the mail addresses' "Email", the first other column that holds text "Name", the rest "Column n".
std::vector<std::string> titlesFromValues(const std::vector<std::vector<std::string>>& sample, size_t columns) {
    std::vector<std::string> titles(columns);
    int phones = 0;
    int mails = 0;
    bool named = false;
    for (size_t c = 0; c < columns; ++c) {
        int phone = 0;
        int mail = 0;
        int text = 0;
        for (const std::vector<std::string>& record : sample) {
            const std::string_view value = c < record.size() ? trimBlanks(record[c]) : std::string_view();
            if (value.empty())
                continue;
            ++text;
            // An address book's mail field may list several addresses.
            phone += isPhoneLike(value);
            mail += isMailLike(value.substr(0, value.find(',')));
        }
        const auto numbered = [](const char* title, int n) {
            return n == 1 ? std::string(title) : std::string(title) + " " + std::to_string(n);
        };
        if (text > 0 && phone * 2 > text)
            titles[c] = numbered("Phone", ++phones);
        else if (text > 0 && mail * 2 > text)
            titles[c] = numbered("Email", ++mails);
        else if (text > 0 && !named && (named = true))
            titles[c] = "Name";
        else
            titles[c] = "Column " + std::to_string(c + 1);
    }
    return titles;
}

ContactList readCsvContacts(std::string_view text, const std::string& what) {
    const char separator = csvSeparatorOf(text);
    std::vector<std::vector<std::string>> sample;
    bool titled = true;
    bool anyRecord = false;
    // The first lines, to find whether the first holds titles and, if not, what each column holds.
    constexpr size_t SampleRecords = 100;
    struct Stop {};
    try {
        readCsvRecords(text, separator, what, [&](int64_t, const std::vector<std::string_view>& fields) {
            if (!anyRecord)
                titled = std::none_of(fields.begin(), fields.end(), [](std::string_view f) {
                    return isPhoneLike(trimBlanks(f)) || isMailLike(trimBlanks(f));
                });
            anyRecord = true;
            if (titled || sample.size() == SampleRecords)
                throw Stop{};
            sample.emplace_back(fields.begin(), fields.end());
        });
    } catch (const Stop&) {
    }
    if (!anyRecord)
        throw DialdexError(lineError(what, 1, "nothing to import: the file is empty"));

    ContactList contacts(ContactList::Format::Csv);
    bool first = true;
    readCsvRecords(text, separator, what, [&](int64_t line, const std::vector<std::string_view>& fields) {
        if (first) {
            first = false;
            std::vector<std::string> titles;
            if (titled) {
                for (size_t c = 0; c < fields.size(); ++c) {
                    const std::string_view title = trimBlanks(fields[c]);
                    titles.push_back(title.empty() ? "Column " + std::to_string(c + 1) : std::string(title));
                }
            } else {
                size_t columns = 0;
                for (const std::vector<std::string>& record : sample)
                    columns = std::max(columns, record.size());
                titles = titlesFromValues(sample, columns);
            }
            for (size_t c = 0; c < titles.size(); ++c) {
                ContactField field{"Column " + std::to_string(c + 1), titles[c], guessFieldRole(titles[c]), {}};
                if (field.role == FieldRole::Phone)
                    field.numberType = numberTypeOfTitle(titles[c]);
                contacts.fieldFor(field);
            }
            if (titled)
                return;
        }
        const size_t columns = contacts.fields().size();
        if (fields.size() > columns && std::any_of(fields.begin() + static_cast<std::ptrdiff_t>(columns), fields.end(),
                                                   [](std::string_view f) { return !trimBlanks(f).empty(); }))
            throw DialdexError(lineError(what, line,
                                         std::to_string(fields.size()) + " fields, but the title line has " +
                                             std::to_string(columns)));
        if (!contacts.beginEntry(line))
            throw DialdexError(lineError(what, line, "more than " + withThousands(MaxImportEntries) + " entries"));
        for (size_t c = 0; c < std::min(columns, fields.size()); ++c)
            if (!contacts.addValue(static_cast<uint32_t>(c), fields[c]))
                throw DialdexError(lineError(what, line, "more contacts than can be imported at once"));
    });
    contacts.finish();
    return contacts;
}

bool namedAsVCard(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || fileName.find('/', dot) != std::string::npos)
        return false;
    const std::string_view extension = std::string_view(fileName).substr(dot + 1);
    return equalIgnoringAsciiCase(extension, "vcf") || equalIgnoringAsciiCase(extension, "vcard");
}

} // namespace

ContactList readContactText(std::string_view bytes, const std::string& what, bool vCardExpected) {
    std::string converted;
    std::string_view text = bytes;
    if (startsWith(text, "\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    } else if (startsWith(text, "\xFF\xFE") || startsWith(text, "\xFE\xFF")) {
        converted = utf8FromUtf16(text.substr(2), text[0] == '\xFE');
        text = converted;
    }
    // Programs of old ended a text file with Ctrl-Z.
    while (!text.empty() && text.back() == '\x1A')
        text.remove_suffix(1);
    const size_t binary = firstBinaryByte(text);
    if (binary != std::string_view::npos)
        throw DialdexError(lineError(what, lineOf(text, binary), "binary data, not text"));
    if (vCardExpected || beginsVCard(text))
        return readVCardText(text, what);
    // A byte order mark in front of bytes that are not UTF-8 is believed no more than the bytes.
    if (!isValidUtf8(text)) {
        converted = utf8FromWindows1252(text);
        text = converted;
    }
    return readCsvContacts(text, what);
}

ContactList readContactFile(const std::string& fileName) {
    const std::string what = "File " + fileName;
    std::string bytes;
    const FileReadResult result = readRegularFile(fileName, MaxImportFileSize, bytes);
    const std::string failure = fileReadFailure(result, fileName, "import", MaxImportFileSize);
    if (!failure.empty())
        throw DialdexError(failure);
    return readContactText(bytes, what, namedAsVCard(fileName));
}

} // namespace dialdex
