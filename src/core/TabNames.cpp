#include "core/TabNames.h"

#include "core/AsciiCase.h"
#include "core/ParallelFor.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace dialdex {

namespace {

// Rows below which the names are listed on this thread alone.
constexpr size_t RowsPerPart = 50000;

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
    // Never empty, so that a list begun without a name can be looked up at once.
    std::vector<uint32_t> m_slots = std::vector<uint32_t>(64, 0);
    size_t m_mask = 63;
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
    // Each part of the rows lists the names it meets first on its own, on the machine's cores; listing the parts'
    // names in their order then gives each name where it first occurs in the whole list, in the form met there.
    const auto rows = static_cast<size_t>(std::max(table.RowCount() - 1, 0));
    std::vector<std::vector<std::string>> parts(std::max<size_t>(rows / RowsPerPart, 1));
    parallelFor(parts.size(), 1, [&](size_t begin, size_t end) {
        for (size_t part = begin; part < end; ++part) {
            // One look-up per row, however many tabs there are.
            ListedNames listed(parts[part]);
            const size_t last = rows * (part + 1) / parts.size();
            for (size_t r = rows * part / parts.size(); r < last; ++r)
                if (const std::string_view name = table.CellText(tabColumn, static_cast<int32_t>(r + 1)); !name.empty())
                    listed.insert(name);
        }
    });
    ListedNames listed(names);
    for (const std::vector<std::string>& part : parts)
        for (const std::string& name : part)
            listed.insert(name);
    return names;
}

} // namespace dialdex
