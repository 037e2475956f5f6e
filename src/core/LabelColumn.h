#pragma once

#include "core/TableRow.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dialdex {

// The texts of the numbers 1..last, one after the other in one block that never moves, so that a number's text can
// be read where it lies.
class NumberTexts {
public:
    explicit NumberTexts(uint32_t last);
    uint32_t last() const { return m_last; }
    // n lies in 1..last.
    std::string_view text(uint32_t n) const;

private:
    uint32_t m_last;
    std::string m_bytes;
};

// Column 0 of a table kept apart from its rows' blocks of cells, one entry per stored row: edit mode's numbering.
// A row labelled with the number it had when the numbering began keeps only that number, and all those numbers'
// texts are made once, so numbering a million rows touches none of their blocks; any other text (an inserted row's
// label, a paste) is kept as it is. A label's text stays where it is until its row's label changes.
class LabelColumn {
public:
    // rows entries, row r labelled r for 1 <= r < numbered and empty otherwise.
    LabelColumn(size_t rows, uint32_t numbered);

    size_t size() const { return m_entries.size(); }
    // Empty beyond the stored rows.
    CellView operator[](size_t row) const;
    void set(size_t row, std::string_view text);
    // Empty entries at at, the later ones moving on; at lies in 0..size().
    void insert(size_t at, size_t count);
    void erase(size_t at, size_t count);
    void resize(size_t rows);
    void move(size_t from, size_t to);
    void swap(size_t a, size_t b);
    // Entry first + i takes the one that stood at first + from[i].
    void reorder(size_t first, const std::vector<int32_t>& from);

private:
    // An entry is 0 for an empty label, a number's own value, or TextMark with the place of its text in m_texts.
    static constexpr uint32_t TextMark = uint32_t{1} << 31;
    void release(uint32_t entry);

    std::vector<uint32_t> m_entries;
    std::shared_ptr<const NumberTexts> m_numbers;
    // A deque keeps its texts where they are as it grows; places freed by a label changed or removed are used again.
    std::deque<std::string> m_texts;
    std::vector<uint32_t> m_freeTexts;
};

} // namespace dialdex
