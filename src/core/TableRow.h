#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace dialdex {

// A cell's text as the table stores it. It reads like a std::string_view and converts to a std::string, and it
// stays valid until the row it comes from is changed.
class CellView : public std::string_view {
public:
    constexpr CellView() noexcept = default;
    constexpr CellView(std::string_view text) noexcept : std::string_view(text) {}
    operator std::string() const { return std::string(data(), size()); }
};

inline std::string operator+(std::string lhs, CellView rhs) {
    return lhs.append(rhs);
}
inline std::string operator+(const char* lhs, CellView rhs) {
    return std::string(lhs).append(rhs);
}
inline std::string operator+(CellView lhs, const std::string& rhs) {
    return std::string(lhs).append(rhs);
}
inline std::string operator+(CellView lhs, const char* rhs) {
    return std::string(lhs).append(rhs);
}

// True when the bytes hold a quote or a control character (a byte below 0x20): the bytes whose meaning in the list
// file can differ from their meaning in a cell (a quote, CR, LF, Ctrl-Z) are among them.
bool holdsQuoteOrControl(std::string_view bytes);
// True when the bytes hold a comma.
bool holdsComma(std::string_view bytes);

// Walks a row's cells from the left, each read as the row reads it.
template <typename Row> class CellIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = CellView;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = CellView;
    CellIterator(const Row* row, size_t col) : m_row(row), m_col(col) {}
    CellView operator*() const { return (*m_row)[m_col]; }
    CellIterator& operator++() {
        ++m_col;
        return *this;
    }
    bool operator==(const CellIterator& o) const { return m_col == o.m_col; }
    bool operator!=(const CellIterator& o) const { return m_col != o.m_col; }

private:
    const Row* m_row;
    size_t m_col;
};

// The cells of one row, shared by every table and master copy that holds the row until one of them changes it
// (copy on write). A row of up to LooseAbove cells is one block of memory: a small header, where each cell ends,
// then all the bytes; a wider row keeps one string per cell, so that changing one of many cells costs no more than
// that cell. An empty handle is a row without cells. Rows are handled on one thread only.
class TableRow {
public:
    static constexpr size_t LooseAbove = 256;

    TableRow() noexcept = default;
    // Cells 0..count-1 hold the texts, as they are.
    TableRow(const std::string_view* texts, size_t count);
    TableRow(const TableRow& other) noexcept;
    TableRow(TableRow&& other) noexcept : m_data(other.m_data) { other.m_data = nullptr; }
    TableRow& operator=(const TableRow& other) noexcept;
    // Inline, so that shifting many rows (a row inserted or removed in a long list) costs about a copy of their
    // handles.
    TableRow& operator=(TableRow&& other) noexcept {
        if (this != &other) {
            if (m_data)
                release();
            m_data = other.m_data;
            other.m_data = nullptr;
        }
        return *this;
    }
    ~TableRow() {
        if (m_data)
            release();
    }

    // Cells stored, empty ones included; a cell beyond them reads as empty.
    size_t size() const noexcept { return m_data ? m_data->count : 0; }
    bool empty() const noexcept { return size() == 0; }
    CellView operator[](size_t col) const noexcept;
    bool sameAs(const TableRow& other) const noexcept { return m_data == other.m_data; }

    // Calls visit with cells 0..count-1 in order (empty beyond the stored ones), reading the storage once.
    template <typename Visit> void forEachCell(size_t count, Visit&& visit) const;
    // All bytes of a row kept in one block, its cells one after the other; empty for a row that is not.
    std::string_view packedBytes() const noexcept;
    // holdsQuoteOrControl for any of the row's cells; a row kept in one block knows it without a look.
    bool holdsQuoteOrControl() const noexcept;
    // True when a cell holds a comma; a row kept in one block knows it without a look.
    bool holdsComma() const noexcept;

    void setCell(size_t col, std::string_view text);
    // Cells 0..count-1 take the texts; the cells after them keep theirs.
    void setCells(const std::string_view* texts, size_t count);
    // A new cell at col holding the text, when the row has cells there; otherwise cell col takes the text.
    void insertCell(size_t col, std::string_view text = {});
    void removeCell(size_t col);
    void moveCell(size_t from, size_t to);
    // Cells 0..count-1 become empty; the row keeps only what lies beyond them.
    void clearFirst(size_t count);
    // The first count cells only.
    TableRow firstCells(size_t count) const;

    using const_iterator = CellIterator<TableRow>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // The header of the storage; the code beside it lays out the cells after it.
    struct Data {
        uint32_t refs;
        uint32_t count;
        uint8_t kind;
        // What a packed row's bytes hold, noted as they are put in: a quote or a control character, a comma.
        bool quoteOrControl;
        bool comma;
    };
    // Where a packed row keeps its cells, for reading them in one go: ends16 or ends32 (the other is null) and
    // bytes; nothing for a row that is not packed.
    struct Packed {
        const uint16_t* ends16 = nullptr;
        const uint32_t* ends32 = nullptr;
        const char* bytes = nullptr;
        size_t count = 0;
    };
    Packed packed() const noexcept;

private:
    explicit TableRow(Data* data) noexcept : m_data(data) {}
    void release() noexcept;
    // The cells as texts (views into this row), with room for the change a caller makes next.
    std::vector<std::string_view> views(size_t atLeast) const;
    // Replaces the row by one built from the texts, which may point into the row itself.
    void rebuild(const std::vector<std::string_view>& texts);
    // Replaces cells first..first+removed-1 by the inserted texts when the row is packed and stays so; false
    // when the general way must do it.
    bool trySplice(size_t first, size_t removed, const std::string_view* inserted, size_t count);
    // True when the row is one string per cell and held here alone, so it can be changed where it is.
    bool ownLoose() const noexcept;
    std::vector<std::string>& looseCells() noexcept;

    Data* m_data = nullptr;
};

// The cells of one table row as they read: the row's block of cells and, where the table keeps its column 0 apart
// from the blocks (edit mode's numbering), that cell's text before them. It reads like a TableRow and stays valid
// until the table changes.
class RowView {
public:
    RowView(const TableRow& cells) noexcept : m_block(&cells) {}
    RowView(CellView apart, const TableRow& rest) noexcept : m_block(&rest), m_apart(apart), m_split(true) {}

    size_t size() const noexcept { return m_block->size() + blockStart(); }
    bool empty() const noexcept { return size() == 0; }
    CellView operator[](size_t col) const noexcept {
        if (!m_split)
            return (*m_block)[col];
        return col == 0 ? m_apart : (*m_block)[col - 1];
    }
    template <typename Visit> void forEachCell(size_t count, Visit&& visit) const {
        if (m_split && count > 0) {
            visit(std::string_view(m_apart));
            --count;
        }
        m_block->forEachCell(count, visit);
    }
    bool holdsQuoteOrControl() const noexcept {
        return (m_split && dialdex::holdsQuoteOrControl(m_apart)) || m_block->holdsQuoteOrControl();
    }
    bool holdsComma() const noexcept;

    // The row's own block, which holds its cells from column blockStart() on, for reading it in one go.
    const TableRow& block() const noexcept { return *m_block; }
    size_t blockStart() const noexcept { return m_split ? 1 : 0; }
    // The cell kept apart (column 0), when blockStart() is 1.
    CellView apart() const noexcept { return m_apart; }

    // The row as one TableRow: shared where the table keeps it whole, made otherwise.
    TableRow toRow() const;
    operator TableRow() const { return toRow(); }
    // The first count cells only.
    TableRow firstCells(size_t count) const;

    using const_iterator = CellIterator<RowView>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    const TableRow* m_block;
    CellView m_apart;
    bool m_split = false;
};

// Leaves rows empty without freeing what it held, for a process that is about to end: the rows are moved out of
// reach rather than destroyed, so none is freed one by one.
void abandonRows(std::vector<TableRow>& rows);

template <typename Visit> void TableRow::forEachCell(size_t count, Visit&& visit) const {
    const Packed p = packed();
    const size_t stored = std::min(count, size());
    if (p.ends16 || p.ends32) {
        size_t start = 0;
        for (size_t c = 0; c < stored; ++c) {
            const size_t end = p.ends16 ? p.ends16[c] : p.ends32[c];
            visit(std::string_view(p.bytes + start, end - start));
            start = end;
        }
    } else {
        for (size_t c = 0; c < stored; ++c)
            visit(std::string_view((*this)[c]));
    }
    for (size_t c = stored; c < count; ++c)
        visit(std::string_view());
}

} // namespace dialdex
