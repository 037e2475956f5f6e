#include "core/TabNames.h"

#include "core/AsciiCase.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace dialdex {

namespace {

// The same for two names that are equal with a-z folded, from the bytes as they are.
uint64_t foldedHash(std::string_view name) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(upperAscii(c));
        hash *= 1099511628211ull;
    }
    // The low bits pick the slot: mix the high ones into them.
    return hash ^ (hash >> 29);
}

// The names listed so far, found by their folded form without a copy of it: an open table of their places in the
// list, so that a list of a million distinct names takes no allocation per name beyond the name itself.
class ListedNames {
public:
    explicit ListedNames(std::vector<std::string>& names) : m_names(names) {
        for (size_t i = 0; i < names.size(); ++i)
            add(foldedHash(names[i]), i);
    }

    // Appends the name to the list when no name listed is equal to it with a-z folded.
    void insert(std::string_view name) {
        const uint64_t hash = foldedHash(name);
        size_t slot = hash & m_mask;
        for (; m_slots[slot] != 0; slot = (slot + 1) & m_mask) {
            const uint32_t listed = m_slots[slot] - 1;
            if (m_hashes[listed] == hash && equalIgnoringAsciiCase(m_names[listed], name))
                return;
        }
        m_names.emplace_back(name);
        add(hash, m_names.size() - 1);
    }

private:
    void add(uint64_t hash, size_t index) {
        m_hashes.push_back(hash);
        if (m_hashes.size() * 2 > m_slots.size())
            grow();
        else
            place(hash, index);
    }

    void place(uint64_t hash, size_t index) {
        size_t slot = hash & m_mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & m_mask;
        m_slots[slot] = static_cast<uint32_t>(index + 1);
    }

    // Half full at most, so that a look-up ends after a slot or two.
    void grow() {
        m_slots.assign(std::max<size_t>(64, m_slots.size() * 2), 0);
        m_mask = m_slots.size() - 1;
        for (size_t i = 0; i < m_hashes.size(); ++i)
            place(m_hashes[i], i);
    }

    std::vector<std::string>& m_names;
    std::vector<uint64_t> m_hashes;
    std::vector<uint32_t> m_slots;
    size_t m_mask = 0;
};

} // namespace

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
    // One look-up per row, however many tabs there are.
    ListedNames listed(names);
    for (int32_t r = 1; r < table.RowCount(); ++r)
        if (const std::string_view name = table.CellText(tabColumn, r); !name.empty())
            listed.insert(name);
    return names;
}

} // namespace dialdex
