#pragma once

#include "core/PhoneTable.h"

#include <array>
#include <cstdint>
#include <string>

// A made-up phone list for benchmarks: a title row and `entries` rows of eight columns (name, town, phone,
// mobile, street, e-mail, note, Tab with a few groups and some empty). The same count always gives the same list.
inline dialdex::PhoneTable makeSampleList(int32_t entries) {
    static const std::array<const char*, 16> firstNames = {"Ann", "Bob", "Cleo", "Dan", "Eve", "Finn", "Gwen", "Hal",
                                                           "Ida", "Jon", "Kay",  "Lou", "Mia", "Ned",  "Ora",  "Piet"};
    static const std::array<const char*, 12> lastNames = {"Example", "Sample",  "Testwood", "Placeholder",
                                                          "Dummy",   "Fictive", "Madeup",   "Inventa",
                                                          "Notreal", "Paper",   "Figment",  "Mock"};
    static const std::array<const char*, 10> towns = {"Leeds", "York, North", "Bath",  "Ely",   "Hull",
                                                      "Derby", "Wells",       "Ripon", "Truro", "Exeter, Old Town"};
    static const std::array<const char*, 5> tabs = {"Family", "Work", "Friends", "Services", ""};

    dialdex::PhoneTable table;
    table.SetColCount(8);
    table.SetRowCount(entries + 1);
    const std::array<const char*, 8> titles = {"Name", "Town", "Phone", "Mobile", "Street", "E-mail", "Note", "Tab"};
    for (int32_t c = 0; c < 8; ++c)
        table.SetCellText(c, 0, titles[static_cast<size_t>(c)]);

    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int32_t r = 1; r <= entries; ++r) {
        const std::string first = firstNames[next() % firstNames.size()];
        const std::string last = lastNames[next() % lastNames.size()];
        const std::string digits = std::to_string(1000 + next() % 9000);
        table.SetCellText(0, r, last + ", " + first);
        table.SetCellText(1, r, towns[next() % towns.size()]);
        table.SetCellText(2, r, (next() % 3 ? "555 " : "0171 555 ") + digits);
        table.SetCellText(3, r, next() % 4 ? "07700 900" + std::to_string(100 + next() % 900) : "");
        table.SetCellText(4, r, std::to_string(1 + next() % 200) + " High Street");
        table.SetCellText(5, r, first + "." + last + "@example.org");
        table.SetCellText(6, r, next() % 5 ? "" : "call after 6 pm, not on Sundays");
        table.SetCellText(7, r, tabs[next() % tabs.size()]);
    }
    return table;
}
