#include "core/LabelColumn.h"

#include "core/MoveItem.h"
#include "core/ParallelFor.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace dialdex {

namespace {

constexpr uint32_t Powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

uint32_t digitsOf(uint32_t n) {
    uint32_t digits = 1;
    while (digits < 10 && n >= Powers[digits])
        ++digits;
    return digits;
}

// Where the text of n starts when the numbers from 1 on stand one after the other: all shorter numbers come first.
size_t offsetOf(uint32_t n) {
    const uint32_t digits = digitsOf(n);
    size_t offset = 0;
    for (uint32_t d = 1; d < digits; ++d)
        offset += size_t{9} * Powers[d - 1] * d;
    return offset + size_t{n - Powers[digits - 1]} * digits;
}

} // namespace

NumberTexts::NumberTexts(uint32_t last) : m_last(last) {
    if (last == 0)
        return;
    m_bytes.resize(offsetOf(last) + digitsOf(last));
    // Each part writes the texts of its own numbers, so they are made on all cores.
    parallelFor(last, 1 << 16, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            const auto n = static_cast<uint32_t>(i + 1);
            char* at = m_bytes.data() + offsetOf(n);
            std::to_chars(at, at + digitsOf(n), n);
        }
    });
}

std::string_view NumberTexts::text(uint32_t n) const {
    return {m_bytes.data() + offsetOf(n), digitsOf(n)};
}

LabelColumn::LabelColumn(size_t rows, uint32_t numbered)
    : m_entries(rows), m_numbers(std::make_shared<NumberTexts>(numbered > 1 ? numbered - 1 : 0)) {
    const size_t last = std::min<size_t>(rows, numbered);
    for (size_t r = 1; r < last; ++r)
        m_entries[r] = static_cast<uint32_t>(r);
}

CellView LabelColumn::operator[](size_t row) const {
    if (row >= m_entries.size())
        return {};
    const uint32_t entry = m_entries[row];
    if (entry == 0)
        return {};
    if (entry & TextMark)
        return std::string_view(m_texts[entry & ~TextMark]);
    return m_numbers->text(entry);
}

void LabelColumn::set(size_t row, std::string_view text) {
    if (row >= m_entries.size())
        resize(row + 1);
    uint32_t& entry = m_entries[row];
    if (entry & TextMark) {
        if (text.empty()) {
            release(std::exchange(entry, 0));
            return;
        }
        // The text may be this label's own, which assign copies safely.
        m_texts[entry & ~TextMark].assign(text.data(), text.size());
        return;
    }
    if (text.empty()) {
        entry = 0;
        return;
    }
    uint32_t place;
    if (m_freeTexts.empty()) {
        // Growing a deque at its end keeps every text it holds where it is, so a text read from another label stays.
        place = static_cast<uint32_t>(m_texts.size());
        m_texts.emplace_back(text);
    } else {
        place = m_freeTexts.back();
        m_freeTexts.pop_back();
        m_texts[place].assign(text.data(), text.size());
    }
    entry = TextMark | place;
}

void LabelColumn::insert(size_t at, size_t count) {
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(std::min(at, m_entries.size())), count, 0);
}

void LabelColumn::erase(size_t at, size_t count) {
    if (at >= m_entries.size())
        return;
    const auto first = m_entries.begin() + static_cast<std::ptrdiff_t>(at);
    const auto last = first + static_cast<std::ptrdiff_t>(std::min(count, m_entries.size() - at));
    for (auto it = first; it != last; ++it)
        release(*it);
    m_entries.erase(first, last);
}

void LabelColumn::resize(size_t rows) {
    if (rows < m_entries.size())
        erase(rows, m_entries.size() - rows);
    else
        m_entries.resize(rows, 0);
}

void LabelColumn::move(size_t from, size_t to) {
    moveItem(m_entries, from, to);
}

void LabelColumn::swap(size_t a, size_t b) {
    std::swap(m_entries[a], m_entries[b]);
}

void LabelColumn::reorder(size_t first, const std::vector<int32_t>& from) {
    std::vector<uint32_t> taken(from.size());
    for (size_t i = 0; i < from.size(); ++i)
        taken[i] = m_entries[first + static_cast<size_t>(from[i])];
    std::copy(taken.begin(), taken.end(), m_entries.begin() + static_cast<std::ptrdiff_t>(first));
}

void LabelColumn::release(uint32_t entry) {
    if (!(entry & TextMark))
        return;
    const uint32_t place = entry & ~TextMark;
    m_texts[place].clear();
    m_texts[place].shrink_to_fit();
    m_freeTexts.push_back(place);
}

} // namespace dialdex
