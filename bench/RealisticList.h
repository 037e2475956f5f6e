#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A phone list shaped like a real one, for benchmarks: a title row and `entries` rows of eight columns (Name, Firm,
// Tab, Town, Street, Phone, Fax, Email) with 20 tab names, fields of 5 to 30 bytes, about 116 bytes a line, some
// firms with a comma, and about as many distinct texts as a real list (some 318,000 at 100,000 entries): names,
// streets, phones and e-mails mostly differ from row to row, towns and firms repeat. As in lists kept since the old
// program, about 60 % of the rows hold an accented letter stored as one Windows-1252 byte; the ASCII twin has a
// plain letter in each such place, so the two lists differ only in those bytes. The same count always gives the
// same bytes.
namespace benchlist {

enum class Accents { Windows1252, Ascii };

class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    // xorshift64*: the same numbers on every machine.
    uint32_t next() {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return static_cast<uint32_t>((m_state * 2685821657736338717ull) >> 32);
    }
    uint32_t below(uint32_t n) { return next() % n; }

private:
    uint64_t m_state;
};

inline std::vector<std::string> syllableWords(Random& random, size_t count, size_t minLength, size_t maxLength,
                                              bool capital, Accents accents) {
    static const std::array<const char*, 22> syllables = {"an", "ber", "ca", "dor", "el", "fin", "ga", "hol",
                                                          "is", "jo",  "ka", "lin", "ma", "nor", "o",  "pet",
                                                          "ra", "sen", "ti", "ul",  "va", "wen"};
    // \xFC \xE9 \xF6 \xE4 \xE8 \xDF in Windows-1252, or the plain letters in their place.
    static const std::array<const char*, 6> accented = {"\xFC", "\xE9", "\xF6", "\xE4", "\xE8", "\xDF"};
    static const std::array<const char*, 6> plain = {"u", "e", "o", "a", "e", "s"};
    std::vector<std::string> words;
    while (words.size() < count) {
        std::string word;
        const size_t target = minLength + random.below(static_cast<uint32_t>(maxLength - minLength + 1));
        while (word.size() < target) {
            // An accented letter in about one word of six, so that some 60 % of the rows hold one.
            if (random.below(1000) < 55) {
                const uint32_t pick = random.below(6);
                word += accents == Accents::Windows1252 ? accented[pick] : plain[pick];
            } else {
                word += syllables[random.below(22)];
            }
        }
        if (capital && word[0] >= 'a' && word[0] <= 'z')
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        words.push_back(word);
    }
    return words;
}

inline std::string clampField(std::string field) {
    if (field.size() > 30)
        field.resize(30);
    while (field.size() < 5)
        field += '0';
    return field;
}

inline std::string digits(Random& random, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += static_cast<char>('0' + random.below(10));
    return out;
}

// The list as the program's file holds it: CR LF line ends, a cell with a comma in quotes.
inline std::string realisticListCsv(int32_t entries, Accents accents = Accents::Windows1252) {
    Random random(20240917);
    const std::vector<std::string> firstNames = syllableWords(random, 300, 3, 8, true, accents);
    const std::vector<std::string> lastNames = syllableWords(random, 1000, 4, 9, true, accents);
    const std::vector<std::string> townNames = syllableWords(random, 1500, 4, 12, true, accents);
    const std::vector<std::string> streetNames = syllableWords(random, 250, 4, 10, true, accents);
    const std::vector<std::string> firmWords = syllableWords(random, 4000, 4, 10, true, accents);
    static const std::array<const char*, 6> firmKinds = {" GmbH", " Ltd", " & Co", ", Sons & Partners", " AG", " Inc"};
    static const std::array<const char*, 4> streetKinds = {"strasse ", " Road ", " Street ", "weg "};
    static const std::array<const char*, 20> tabs = {"Family",    "Friends", "Workmates",  "Clients", "Doctors",
                                                     "School",    "Sports",  "Neighbours", "Travel",  "Shops",
                                                     "Garage",    "Banking", "Office",     "Clubs",   "Services",
                                                     "Suppliers", "Press",   "Old work",   "Church",  "Other"};

    struct Firm {
        std::string name, fax, domain;
    };
    std::vector<Firm> firms(8000);
    for (Firm& firm : firms) {
        const std::string& word = firmWords[random.below(static_cast<uint32_t>(firmWords.size()))];
        firm.name = clampField(word + firmKinds[random.below(6)]);
        firm.fax = "+49 " + digits(random, 2) + " " + digits(random, 7);
        firm.domain = word;
        for (char& c : firm.domain)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
    }

    std::string out = "Name,Firm,Tab,Town,Street,Phone,Fax,Email\r\n";
    out.reserve(static_cast<size_t>(entries) * 120 + out.size());
    const auto field = [&out](const std::string& text, bool last = false) {
        if (text.find(',') != std::string::npos)
            out += '"' + text + '"';
        else
            out += text;
        out += last ? "\r\n" : ",";
    };
    for (int32_t r = 0; r < entries; ++r) {
        const std::string& first = firstNames[random.below(300)];
        const std::string& last = lastNames[random.below(1000)];
        const Firm& firm = firms[random.below(8000)];
        field(clampField(first + " " + last));
        field(firm.name);
        field(tabs[random.below(20)]);
        field(clampField(townNames[random.below(1500)]));
        field(clampField(streetNames[random.below(250)] + streetKinds[random.below(4)] +
                         std::to_string(1 + random.below(40))));
        field("+49 " + digits(random, 2) + " " + digits(random, 7));
        field(firm.fax);
        std::string mail = first.substr(0, 1) + "." + last + "@" + firm.domain + ".de";
        for (char& c : mail)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        field(clampField(mail), true);
    }
    return out;
}

} // namespace benchlist
