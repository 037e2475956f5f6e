#include "core/TableRow.h"

#include "core/MoveItem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

namespace dialdex {

namespace {

enum Kind : uint8_t { Packed16, Packed32, Loose };

// The most a row changed where it lies keeps of a block larger than it needs: a cell emptied or a column taken
// away does not cost a new block.
constexpr size_t KeptSlack = 64;

} // namespace

// A packed row is the header, then where each cell ends (16-bit offsets while the bytes fit them), then the
// bytes of all cells one after the other. A loose row is the header followed by one string per cell.

namespace {

using Data = TableRow::Data;

struct LooseData {
    Data head;
    std::vector<std::string> cells;
};

template <typename Offset> const Offset* endsOf(const Data* d) {
    return reinterpret_cast<const Offset*>(reinterpret_cast<const char*>(d) + sizeof(Data));
}

template <typename Offset> const char* bytesOf(const Data* d) {
    return reinterpret_cast<const char*>(endsOf<Offset>(d) + d->count);
}

template <typename Offset> CellView packedCell(const Data* d, size_t col) {
    const Offset* ends = endsOf<Offset>(d);
    const size_t start = col == 0 ? 0 : ends[col - 1];
    return std::string_view(bytesOf<Offset>(d) + start, ends[col] - start);
}

LooseData* looseOf(Data* d) {
    return reinterpret_cast<LooseData*>(d);
}

const LooseData* looseOf(const Data* d) {
    return reinterpret_cast<const LooseData*>(d);
}

} // namespace

bool holdsComma(std::string_view bytes) {
    // An empty view may have no bytes at all, which memchr must not be given.
    return !bytes.empty() && std::memchr(bytes.data(), ',', bytes.size()) != nullptr;
}

namespace {

void noteMarks(Data* d, std::string_view bytes) {
    d->quoteOrControl = holdsQuoteOrControl(bytes);
    d->comma = holdsComma(bytes);
}

// The marks of a spliced row: the kept bytes need a look only when the old row had the mark, which is rare.
void noteSplicedMarks(Data* d, const Data* old, std::string_view kept1, std::string_view inserted,
                      std::string_view kept2) {
    const auto marked = [&](bool oldMark, bool (*holds)(std::string_view)) {
        return holds(inserted) || (oldMark && (holds(kept1) || holds(kept2)));
    };
    d->quoteOrControl = marked(old->quoteOrControl, holdsQuoteOrControl);
    d->comma = marked(old->comma, holdsComma);
}

template <typename Offset> Data* packInto(void* block, const std::string_view* texts, size_t count) {
    auto* d = static_cast<Data*>(block);
    d->refs = 1;
    d->count = static_cast<uint32_t>(count);
    d->kind = sizeof(Offset) == 2 ? Packed16 : Packed32;
    auto* ends = reinterpret_cast<Offset*>(static_cast<char*>(block) + sizeof(Data));
    char* bytes = reinterpret_cast<char*>(ends + count);
    size_t end = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!texts[i].empty())
            std::memcpy(bytes + end, texts[i].data(), texts[i].size());
        end += texts[i].size();
        ends[i] = static_cast<Offset>(end);
    }
    noteMarks(d, std::string_view(bytes, end));
    return d;
}

Data* makeData(const std::string_view* texts, size_t count) {
    if (count == 0)
        return nullptr;
    if (count > TableRow::LooseAbove) {
        auto* loose = new LooseData{{1, static_cast<uint32_t>(count), Loose, false, false}, {}};
        loose->cells.reserve(count);
        for (size_t i = 0; i < count; ++i)
            loose->cells.emplace_back(texts[i]);
        return &loose->head;
    }
    size_t total = 0;
    for (size_t i = 0; i < count; ++i)
        total += texts[i].size();
    const bool narrow = total <= 0xFFFF;
    const size_t size = sizeof(Data) + count * (narrow ? 2 : 4) + total;
    void* block = std::malloc(size);
    if (!block)
        throw std::bad_alloc();
    return narrow ? packInto<uint16_t>(block, texts, count) : packInto<uint32_t>(block, texts, count);
}

template <typename Offset> size_t endAt(const Data* d, size_t col) {
    return col == 0 ? 0 : endsOf<Offset>(d)[col - 1];
}

// A packed row from an old one with 16-bit offsets, with cells first..first+removed-1 replaced by the inserted texts
// (cells missing before first read as empty), in a block from allocate(size). The old bytes are copied in two runs, so
// the cost is one copy of the row.
template <typename Allocate>
Data* splicePacked(const Data* old, size_t first, size_t removed, const std::string_view* inserted,
                   size_t insertedCount, Allocate&& allocate) {
    const size_t n = old->count;
    const size_t keepBefore = std::min(first, n);
    const size_t afterFirst = std::min(first + removed, n);
    const size_t prefixBytes = endAt<uint16_t>(old, keepBefore);
    const size_t suffixStart = endAt<uint16_t>(old, afterFirst);
    const size_t suffixBytes = endAt<uint16_t>(old, n) - suffixStart;
    size_t insertedBytes = 0;
    for (size_t i = 0; i < insertedCount; ++i)
        insertedBytes += inserted[i].size();
    const size_t count = first + insertedCount + (n - afterFirst);
    const size_t total = prefixBytes + insertedBytes + suffixBytes;
    if (count > TableRow::LooseAbove || total > 0xFFFF)
        return nullptr; // the general way
    void* block = allocate(sizeof(Data) + count * 2 + total);
    auto* d = static_cast<Data*>(block);
    d->refs = 1;
    d->count = static_cast<uint32_t>(count);
    d->kind = Packed16;
    auto* ends = reinterpret_cast<uint16_t*>(static_cast<char*>(block) + sizeof(Data));
    char* bytes = reinterpret_cast<char*>(ends + count);
    const uint16_t* oldEnds = endsOf<uint16_t>(old);
    const char* oldBytes = bytesOf<uint16_t>(old);
    for (size_t i = 0; i < keepBefore; ++i)
        ends[i] = static_cast<uint16_t>(oldEnds[i]);
    for (size_t i = keepBefore; i < first; ++i)
        ends[i] = static_cast<uint16_t>(prefixBytes);
    std::memcpy(bytes, oldBytes, prefixBytes);
    size_t end = prefixBytes;
    for (size_t i = 0; i < insertedCount; ++i) {
        if (!inserted[i].empty())
            std::memcpy(bytes + end, inserted[i].data(), inserted[i].size());
        end += inserted[i].size();
        ends[first + i] = static_cast<uint16_t>(end);
    }
    if (suffixBytes > 0)
        std::memcpy(bytes + end, oldBytes + suffixStart, suffixBytes);
    // Unsigned arithmetic: the suffix may move left, and the sums below come out right modulo the word size.
    const size_t shift = end - suffixStart;
    for (size_t i = afterFirst; i < n; ++i)
        ends[first + insertedCount + (i - afterFirst)] = static_cast<uint16_t>(oldEnds[i] + shift);
    noteSplicedMarks(d, old, std::string_view(bytes, prefixBytes),
                     std::string_view(bytes + prefixBytes, end - prefixBytes),
                     std::string_view(bytes + end, suffixBytes));
    return d;
}

void freeData(Data* d) noexcept {
    if (d->kind == Loose)
        delete looseOf(d);
    else
        std::free(d);
}

} // namespace

TableRow::TableRow(const std::string_view* texts, size_t count) : m_data(makeData(texts, count)) {}

TableRow::TableRow(const TableRow& other) noexcept : m_data(other.m_data) {
    if (m_data)
        ++m_data->refs;
}

TableRow& TableRow::operator=(const TableRow& other) noexcept {
    if (other.m_data)
        ++other.m_data->refs;
    release();
    m_data = other.m_data;
    return *this;
}

void TableRow::release() noexcept {
    if (m_data && --m_data->refs == 0)
        freeData(m_data);
    m_data = nullptr;
}

CellView TableRow::operator[](size_t col) const noexcept {
    if (!m_data || col >= m_data->count)
        return {};
    switch (m_data->kind) {
    case Packed16:
        return packedCell<uint16_t>(m_data, col);
    case Packed32:
        return packedCell<uint32_t>(m_data, col);
    default:
        return std::string_view(looseOf(static_cast<const Data*>(m_data))->cells[col]);
    }
}

TableRow::Packed TableRow::packed() const noexcept {
    Packed p;
    if (!m_data)
        return p;
    p.count = m_data->count;
    if (m_data->kind == Packed16) {
        p.ends16 = endsOf<uint16_t>(m_data);
        p.bytes = bytesOf<uint16_t>(m_data);
    } else if (m_data->kind == Packed32) {
        p.ends32 = endsOf<uint32_t>(m_data);
        p.bytes = bytesOf<uint32_t>(m_data);
    }
    return p;
}

bool holdsQuoteOrControl(std::string_view bytes) {
    if (bytes.empty())
        return false;
    if (std::memchr(bytes.data(), '"', bytes.size()))
        return true;
    // Eight bytes at a time: a byte below 0x20 leaves its top bit set in (x - 0x2020...) & ~x.
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t x;
        std::memcpy(&x, bytes.data() + i, 8);
        if ((x - 0x2020202020202020ULL) & ~x & 0x8080808080808080ULL)
            return true;
    }
    for (; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) < 0x20)
            return true;
    return false;
}

bool TableRow::holdsQuoteOrControl() const noexcept {
    if (!m_data)
        return false;
    if (m_data->kind != Loose)
        return m_data->quoteOrControl;
    for (const std::string& cell : looseOf(m_data)->cells)
        if (dialdex::holdsQuoteOrControl(cell))
            return true;
    return false;
}

bool TableRow::holdsComma() const noexcept {
    if (!m_data)
        return false;
    if (m_data->kind != Loose)
        return m_data->comma;
    for (const std::string& cell : looseOf(m_data)->cells)
        if (dialdex::holdsComma(cell))
            return true;
    return false;
}

std::string_view TableRow::packedBytes() const noexcept {
    const Packed p = packed();
    if (!p.ends16 && !p.ends32)
        return {};
    const size_t total = p.count == 0 ? 0 : (p.ends16 ? p.ends16[p.count - 1] : p.ends32[p.count - 1]);
    return {p.bytes, total};
}

std::vector<std::string_view> TableRow::views(size_t atLeast) const {
    std::vector<std::string_view> texts(std::max(size(), atLeast));
    for (size_t i = 0; i < size(); ++i)
        texts[i] = (*this)[i];
    return texts;
}

void TableRow::rebuild(const std::vector<std::string_view>& texts) {
    size_t count = texts.size();
    // Trailing empty cells need no room: they read as empty anyway.
    while (count > 0 && texts[count - 1].empty())
        --count;
    TableRow fresh(makeData(texts.data(), count));
    *this = std::move(fresh);
}

bool TableRow::trySplice(size_t first, size_t removed, const std::string_view* inserted, size_t count) {
    if (!m_data || m_data->kind != Packed16)
        return false;
    // A row held here alone, whose block has room for the new row without keeping much more than it needs, is made in
    // a scratch block and copied back where it lies: an edit of every row (edit mode's numbering column) makes no new
    // block per row. Any other row is made in a new block.
    thread_local std::vector<char> scratch;
    const size_t room = m_data->refs == 1 ? malloc_usable_size(m_data) : 0;
    bool inPlace = false;
    const auto allocate = [&](size_t bytes) -> void* {
        inPlace = bytes <= room && room - bytes <= KeptSlack;
        if (inPlace) {
            scratch.resize(bytes);
            return scratch.data();
        }
        void* block = std::malloc(bytes);
        if (!block)
            throw std::bad_alloc();
        return block;
    };
    Data* made = splicePacked(m_data, first, removed, inserted, count, allocate);
    if (!made)
        return false;
    if (inPlace) {
        std::memcpy(m_data, made, scratch.size());
        return true;
    }
    TableRow row(made);
    *this = std::move(row);
    return true;
}

bool TableRow::ownLoose() const noexcept {
    return m_data && m_data->kind == Loose && m_data->refs == 1;
}

std::vector<std::string>& TableRow::looseCells() noexcept {
    return looseOf(m_data)->cells;
}

void TableRow::setCell(size_t col, std::string_view text) {
    if (ownLoose()) {
        std::vector<std::string>& cells = looseCells();
        if (col >= cells.size()) {
            // Growing may move the strings the text points into.
            const std::string copy(text);
            cells.resize(col + 1);
            cells[col] = copy;
        } else {
            cells[col].assign(text.data(), text.size());
        }
        m_data->count = static_cast<uint32_t>(cells.size());
        return;
    }
    if (col >= size() && text.empty())
        return;
    if (trySplice(col, col < size() ? 1 : 0, &text, 1))
        return;
    std::vector<std::string_view> texts = views(col + 1);
    texts[col] = text;
    rebuild(texts);
}

void TableRow::setCells(const std::string_view* texts, size_t count) {
    if (count >= size()) {
        TableRow fresh(texts, count);
        *this = std::move(fresh);
        return;
    }
    if (trySplice(0, count, texts, count))
        return;
    std::vector<std::string_view> all = views(count);
    std::copy(texts, texts + count, all.begin());
    rebuild(all);
}

void TableRow::insertCell(size_t col, std::string_view text) {
    if (col >= size()) {
        setCell(col, text);
        return;
    }
    if (ownLoose()) {
        std::vector<std::string>& cells = looseCells();
        cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(col), std::string(text));
        m_data->count = static_cast<uint32_t>(cells.size());
        return;
    }
    if (trySplice(col, 0, &text, 1))
        return;
    std::vector<std::string_view> texts = views(0);
    texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(col), text);
    // Keeps the count, trailing empty cell included, like a stored row of strings would.
    TableRow fresh(makeData(texts.data(), texts.size()));
    *this = std::move(fresh);
}

void TableRow::removeCell(size_t col) {
    if (col >= size())
        return;
    if (ownLoose()) {
        std::vector<std::string>& cells = looseCells();
        cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(col));
        m_data->count = static_cast<uint32_t>(cells.size());
        if (cells.empty())
            release();
        return;
    }
    if (trySplice(col, 1, nullptr, 0))
        return;
    std::vector<std::string_view> texts = views(0);
    texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(col));
    TableRow fresh(makeData(texts.data(), texts.size()));
    *this = std::move(fresh);
}

void TableRow::moveCell(size_t from, size_t to) {
    if (size() <= std::min(from, to))
        return;
    const size_t needed = std::max(from, to) + 1;
    if (ownLoose()) {
        std::vector<std::string>& cells = looseCells();
        if (cells.size() < needed)
            cells.resize(needed);
        moveItem(cells, from, to);
        m_data->count = static_cast<uint32_t>(cells.size());
        return;
    }
    std::vector<std::string_view> texts = views(needed);
    moveItem(texts, from, to);
    TableRow fresh(makeData(texts.data(), texts.size()));
    *this = std::move(fresh);
}

void TableRow::clearFirst(size_t count) {
    if (count >= size()) {
        release();
        return;
    }
    std::vector<std::string_view> texts = views(0);
    std::fill(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(count), std::string_view());
    rebuild(texts);
}

TableRow TableRow::firstCells(size_t count) const {
    if (count >= size())
        return *this;
    const std::vector<std::string_view> texts = views(0);
    return TableRow(texts.data(), count);
}

bool RowView::holdsComma() const noexcept {
    return (m_split && dialdex::holdsComma(m_apart)) || m_block->holdsComma();
}

TableRow RowView::toRow() const {
    return firstCells(size());
}

TableRow RowView::firstCells(size_t count) const {
    if (!m_split)
        return m_block->firstCells(count);
    std::vector<std::string_view> texts;
    texts.reserve(std::min(count, size()));
    forEachCell(std::min(count, size()), [&](std::string_view text) { texts.push_back(text); });
    return TableRow(texts.data(), texts.size());
}

void abandonRows(std::vector<TableRow>& rows) {
    new std::vector<TableRow>(std::move(rows));
    rows = std::vector<TableRow>();
}

} // namespace dialdex
