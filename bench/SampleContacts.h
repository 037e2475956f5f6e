#pragma once

// Contact files as other programs write them, for the import benchmarks.

#include <string>

namespace benchcontacts {

// Cards as phones and address books write them: a name in two forms, two or three typed numbers, an address, a mail
// address, groups, a note that is folded.
inline std::string sampleCards(int count) {
    static const char* const names[] = {"Ann", "Bob", "Cleo", "Dan", "Eve", "Finn", "Gwen", "Hal"};
    static const char* const towns[] = {"K\xC3\xB6ln", "Leeds", "York", "Bath", "Ely"};
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string name = names[i % 8];
        const std::string family = "Example" + std::to_string(i);
        text += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + family + ";" + name + ";;;\r\nFN:" + name + " " + family +
                "\r\nTEL;TYPE=CELL,PREF:+49 171 " + std::to_string(1000000 + i) + "\r\nTEL;TYPE=HOME:0221 " +
                std::to_string(2000000 + i) + "\r\n";
        if (i % 3 == 0)
            text += "item1.TEL:030 " + std::to_string(3000000 + i) + "\r\nitem1.X-ABLabel:_$!<Work>!$_\r\n";
        text += "ADR;TYPE=HOME:;;Street " + std::to_string(i) + ";" + towns[i % 5] +
                ";;12345;Germany\r\nEMAIL:" + name + "." + std::to_string(i) +
                "@example.org\r\nCATEGORIES:" + (i % 2 ? "Friends" : "Work") +
                ",Other\r\nNOTE:A note long enough to be folded by the program that wrote it\\, as they are \r\n "
                "often\\nwith a second line\r\nEND:VCARD\r\n";
    }
    return text;
}

inline std::string sampleCsv(int count) {
    std::string text = "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name,Work "
                       "Phone,Home Phone,Fax Number,Pager Number,Mobile Number,Home Address,Home Address 2,Home "
                       "City,Home State,Home ZipCode,Home Country,Work Address,Work Address 2,Work City,Work State,"
                       "Work ZipCode,Work Country,Job Title,Department,Organization,Web Page 1,Web Page 2,Birth "
                       "Year,Birth Month,Birth Day,Custom 1,Custom 2,Custom 3,Custom 4,Notes,\r\n";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += "Ann,Example" + n + ",\"Example" + n + ", Ann\",,ann" + n + "@example.org,,,0221 " + n + ",,,,0171 " +
                n + ",Street " + n +
                ",,K\xC3\xB6ln,,50667,Germany,,,,,,,,,,,,,,,,,,,\"Met at the fair, \"\"twice\"\"\",\r\n";
    }
    return text;
}

} // namespace benchcontacts
