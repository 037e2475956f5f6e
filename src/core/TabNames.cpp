#include "core/TabNames.h"

#include "core/AsciiCase.h"

#include <string_view>
#include <unordered_set>

namespace dialdex {

int32_t tabColumnOf(const PhoneTable& table) {
    for (int32_t c = 0; c < table.ColCount(); ++c)
        if (table.CellText(c, 0) == "Tab")
            return c;
    return -1;
}

std::vector<std::string> tabNames(const PhoneTable& table, int32_t tabColumn) {
    std::vector<std::string> names{"All"};
    if (tabColumn < 0 || tabColumn >= table.ColCount())
        return names;
    // The names listed so far, folded as they are compared: one look-up per row, however many tabs there are.
    std::unordered_set<std::string> listed{"ALL"};
    for (int32_t r = 1; r < table.RowCount(); ++r) {
        const std::string_view name = table.CellText(tabColumn, r);
        if (!name.empty() && listed.insert(upperAsciiText(name)).second)
            names.emplace_back(name);
    }
    return names;
}

} // namespace dialdex
