#include "core/Sorting.h"

#include "core/ParallelFor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace dialdex {

namespace {

int compareCells(const RowView& a, const RowView& b, int sortColumn, int32_t colCount, SortDirection direction) {
    if (sortColumn < 0 || sortColumn >= colCount)
        return 0;
    for (int c = sortColumn;; ++c) {
        // std::string_view compares through char_traits<char>, which orders bytes as unsigned char.
        const int result = a[static_cast<size_t>(c)].compare(b[static_cast<size_t>(c)]);
        if (result != 0)
            return direction == SortDirection::sdDescending ? -result : result;
        if (c >= colCount - 2)
            return 0;
    }
}

// The grid's quicksort over keys instead of rows: the same pivots, the same scans and the same exchanges, so
// equal rows end where the row-by-row sort puts them. The rows themselves move once, at the end.
class KeySorter {
public:
    explicit KeySorter(const SortKeys& keys) : m_keys(keys) {}

    // Recurses into the smaller part and loops over the larger one, so the depth stays logarithmic; the two parts
    // are disjoint, so the order in which they are sorted does not change the result.
    void sort(std::vector<SortKeys::Key>& keys, int32_t lo, int32_t hi) const {
        while (lo < hi) {
            const SortKeys::Key pivot = keys[static_cast<size_t>(lo + (hi - lo) / 2)];
            int32_t i = lo;
            int32_t j = hi;
            do {
                while (m_keys.compare(keys[static_cast<size_t>(i)], pivot) < 0)
                    ++i;
                while (m_keys.compare(keys[static_cast<size_t>(j)], pivot) > 0)
                    --j;
                if (i <= j) {
                    if (i != j)
                        std::swap(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(j)]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (j - lo < hi - i) {
                if (lo < j)
                    sort(keys, lo, j);
                lo = i;
            } else {
                if (i < hi)
                    sort(keys, i, hi);
                hi = j;
            }
        }
    }

private:
    const SortKeys& m_keys;
};

// Lays a row's compared texts into a key's head: each byte as it is, a 0 byte as 0 1, and each text ended by 0 0,
// so that the bytes order as the texts do one after the other (a text that is the start of another is less); the
// rest of the head stays 0.
class HeadWriter {
public:
    explicit HeadWriter(std::array<uint64_t, 5>& head) : m_head(head) { m_head.fill(0); }
    bool full() const { return m_at >= Bytes; }
    void text(std::string_view text) {
        for (const char c : text) {
            put(static_cast<unsigned char>(c));
            if (c == 0)
                put(1);
            if (full())
                return;
        }
        put(0);
        put(0);
    }

private:
    static constexpr size_t Bytes = 5 * 8;
    void put(unsigned byte) {
        if (full())
            return;
        m_head[m_at / 8] |= uint64_t{byte} << (8 * (7 - m_at % 8));
        ++m_at;
    }
    std::array<uint64_t, 5>& m_head;
    size_t m_at = 0;
};

// Sorts the keys on the machine's cores, part by part and then merging the parts, when that order is the only one:
// the grid's quicksort leaves rows that compare equal in an order of its own, which only it can give. Returns false
// when two rows compare equal, with the keys back in their first order.
bool sortWhereTheOrderIsUnique(std::vector<SortKeys::Key>& keys, const SortKeys& sortKeys) {
    constexpr size_t MinPart = 50000;
    const size_t count = keys.size();
    const size_t cores = std::max<size_t>(std::thread::hardware_concurrency(), 1);
    const size_t parts = std::min<size_t>({cores, count / MinPart, 8});
    if (parts < 2)
        return false;
    const auto less = [&sortKeys](const SortKeys::Key& a, const SortKeys::Key& b) {
        return sortKeys.compare(a, b) < 0;
    };
    std::vector<size_t> bounds(parts + 1);
    for (size_t part = 0; part <= parts; ++part)
        bounds[part] = count * part / parts;
    parallelFor(parts, 1, [&](size_t begin, size_t end) {
        for (size_t part = begin; part < end; ++part)
            std::sort(keys.begin() + static_cast<std::ptrdiff_t>(bounds[part]),
                      keys.begin() + static_cast<std::ptrdiff_t>(bounds[part + 1]), less);
    });
    std::vector<SortKeys::Key> merged(count);
    for (size_t width = 1; width < parts; width *= 2) {
        const size_t pairs = (parts + 2 * width - 1) / (2 * width);
        parallelFor(pairs, 1, [&](size_t begin, size_t end) {
            for (size_t pair = begin; pair < end; ++pair) {
                const auto at = [&](size_t part) { return static_cast<std::ptrdiff_t>(bounds[std::min(part, parts)]); };
                const size_t first = pair * 2 * width;
                std::merge(keys.begin() + at(first), keys.begin() + at(first + width), keys.begin() + at(first + width),
                           keys.begin() + at(first + 2 * width), merged.begin() + at(first), less);
            }
        });
        keys.swap(merged);
    }
    std::vector<char> tied(parts, 0);
    parallelFor(parts, 1, [&](size_t begin, size_t end) {
        for (size_t part = begin; part < end; ++part)
            for (size_t i = std::max<size_t>(bounds[part], 1); i < bounds[part + 1] && !tied[part]; ++i)
                tied[part] = sortKeys.compare(keys[i - 1], keys[i]) == 0;
    });
    if (std::find(tied.begin(), tied.end(), 1) == tied.end())
        return true;
    for (const SortKeys::Key& key : keys)
        merged[static_cast<size_t>(key.from)] = key;
    keys.swap(merged);
    return false;
}

} // namespace

int compareRows(const PhoneTable& table, int32_t rowA, int32_t rowB, int sortColumn, SortDirection direction) {
    return compareCells(table.RowCells(rowA), table.RowCells(rowB), sortColumn, table.ColCount(), direction);
}

SortKeys::SortKeys(const PhoneTable& table, const GridSortState& state)
    : m_table(table), m_column(state.SortColumn), m_direction(state.direction),
      m_descending(state.direction == SortDirection::sdDescending),
      m_sortable(m_column >= 0 && m_column < table.ColCount()) {
    const int32_t lo = table.FixedRows();
    const int32_t hi = table.RowCount() - 1;
    m_keys.resize(static_cast<size_t>(std::max(hi - lo + 1, 0)));
    // The columns a tie moves on to: from the sort column to the last but one.
    const auto first = static_cast<size_t>(std::max(m_column, 0));
    const size_t last = std::max<size_t>(first, static_cast<size_t>(std::max(table.ColCount() - 2, 0)));
    // Each part reads its own rows and writes its own keys.
    parallelFor(m_keys.size(), 50000, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            Key& key = m_keys[i];
            key.from = static_cast<int32_t>(i);
            HeadWriter head(key.head);
            if (!m_sortable)
                continue;
            size_t c = 0;
            table.RowCells(lo + static_cast<int32_t>(i)).forEachCell(last + 1, [&](std::string_view text) {
                if (c++ >= first)
                    head.text(text);
            });
        }
    });
}

int SortKeys::compareCells(const Key& a, const Key& b) const {
    const int32_t lo = m_table.FixedRows();
    return dialdex::compareRows(m_table, lo + a.from, lo + b.from, m_column, m_direction);
}

void SortRows(PhoneTable& table, const GridSortState& state) {
    PhoneTable::UpdateHold hold(table);
    const GridCoord current = table.Current();
    const int32_t lo = table.FixedRows();
    const int32_t hi = table.RowCount() - 1;
    int32_t currentRow = current.row;
    if (lo < hi) {
        SortKeys sortKeys(table, state);
        std::vector<SortKeys::Key>& keys = sortKeys.keys();
        // Rows that already stand in strictly rising order make the quicksort exchange nothing: every pivot is met
        // by both scans where it stands. So they stay as they are, and only the selection changes.
        bool rising = true;
        for (size_t i = 1; i < keys.size() && rising; ++i)
            rising = sortKeys.compare(keys[i - 1], keys[i]) < 0;
        if (rising) {
            table.SelectCell(current.col, currentRow);
            return;
        }
        if (!sortWhereTheOrderIsUnique(keys, sortKeys))
            KeySorter(sortKeys).sort(keys, 0, hi - lo);
        std::vector<int32_t> from(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            from[i] = keys[i].from;
            // The current record stays current wherever it went.
            if (lo + keys[i].from == current.row)
                currentRow = lo + static_cast<int32_t>(i);
        }
        table.reorderRows(lo, from);
    }
    table.SelectCell(current.col, currentRow);
}

bool titleClick(GridSortState& state, const PhoneTable& table, GridCoord cell) {
    const int32_t col = cell.col;
    if (col < table.FixedCols() || col >= table.ColCount())
        return false;
    if (cell.row != 0 || !state.SortShow || table.RowCount() <= 2)
        return false;
    if (col == state.SortColumn) {
        state.direction =
            state.direction == SortDirection::sdAscending ? SortDirection::sdDescending : SortDirection::sdAscending;
    } else {
        state.direction = SortDirection::sdAscending;
        state.SortColumn = static_cast<int16_t>(col);
    }
    return true;
}

} // namespace dialdex
