#include "core/CsvFile.h"

#include "core/AtomicFile.h"
#include "core/DialdexError.h"
#include "core/FileReading.h"
#include "core/ListLoadState.h"
#include "core/NumberText.h"
#include "core/ShortText.h"
#include "core/SymbolicLinks.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dialdex {

namespace {

constexpr char quote = '"';
constexpr char comma = ',';
constexpr char carriageReturn = '\r';
constexpr char lineFeed = '\n';
constexpr char endOfFile = '\x1A';
constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

// How the lines of a list end. A list that holds a CR LF was written the Windows way: its lines end at CR LF and at
// a lone CR, and a lone LF is part of a cell (older saves put them there). Any other list ends its lines at CR and
// at LF, as Linux tools and old Macs write them.
enum class LineEnds { CrLf, AnyBreak };

// The part of a text that is the list: everything before its first end-of-file mark.
std::string_view listPart(std::string_view text) {
    return text.substr(0, text.find(endOfFile));
}

LineEnds lineEndsOf(std::string_view list) {
    return list.find("\r\n") != std::string_view::npos ? LineEnds::CrLf : LineEnds::AnyBreak;
}

// The byte besides CR that ends a line: LF, or CR once more where LF does not.
char secondBreak(LineEnds ends) {
    return ends == LineEnds::CrLf ? carriageReturn : lineFeed;
}

#if defined(__SSE2__)
// One bit for each of the sixteen bytes at p that ends a line: CR or second.
unsigned lineEndBits(const char* p, char second) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(carriageReturn)),
                                      _mm_cmpeq_epi8(block, _mm_set1_epi8(second)));
    return static_cast<unsigned>(_mm_movemask_epi8(ends));
}
#endif

// Where the line that starts at pos ends: at CR, at LF where LF ends lines, or at the end of the list.
size_t lineEnd(std::string_view list, size_t pos, LineEnds ends) {
    const size_t size = list.size();
    const char second = secondBreak(ends);
#if defined(__SSE2__)
    // Sixteen bytes at a time: this and the comma search are most of the reading.
    for (; pos + 16 <= size; pos += 16)
        if (const unsigned bits = lineEndBits(list.data() + pos, second))
            return pos + static_cast<size_t>(__builtin_ctz(bits));
#endif
    while (pos < size && list[pos] != carriageReturn && list[pos] != second)
        ++pos;
    return pos;
}

// Where the next line starts after a line that ends at end: CR LF, CR alone and, where it ends lines, LF alone each
// end one line.
size_t nextLineStart(std::string_view list, size_t end) {
    if (end < list.size() && list[end] == carriageReturn) {
        ++end;
        if (end < list.size() && list[end] == lineFeed)
            ++end;
    } else if (end < list.size() && list[end] == lineFeed) {
        ++end;
    }
    return end;
}

bool endsWithLineEnd(std::string_view list, LineEnds ends) {
    if (list.empty())
        return false;
    if (list.back() == carriageReturn)
        return true;
    return list.back() == lineFeed &&
           (ends == LineEnds::AnyBreak || (list.size() >= 2 && list[list.size() - 2] == carriageReturn));
}

// The list up to its last line end: the lines a read error left whole.
std::string_view wholeLines(std::string_view list) {
    const LineEnds ends = lineEndsOf(list);
    const size_t last = ends == LineEnds::CrLf ? list.rfind(carriageReturn) : list.find_last_of("\r\n");
    if (last == std::string_view::npos)
        return {};
    return list.substr(0, nextLineStart(list, last));
}

// Calls field(text, collapse) for each field of one line in turn; a field marked collapse still holds its runs of
// quotes. This is the one place that knows the field rules, so that measuring and storing a line always agree.
template <typename Field> void splitFields(std::string_view rest, Field&& field) {
    for (size_t nextComma = rest.find(comma); nextComma != std::string_view::npos; nextComma = rest.find(comma)) {
        if (rest.front() == quote) {
            rest.remove_prefix(1);
            // The closing quote ends the first run of quotes: it is the first quote not followed by another.
            const size_t firstQuote = rest.find(quote);
            if (firstQuote == std::string_view::npos) {
                field(std::string_view(), false);
                nextComma -= 1;
            } else {
                size_t closing = firstQuote;
                while (closing + 1 < rest.size() && rest[closing + 1] == quote)
                    ++closing;
                field(rest.substr(0, closing), true);
                rest.remove_prefix(firstQuote + 1);
                nextComma = rest.find(comma);
            }
        } else {
            field(rest.substr(0, nextComma), false);
        }
        if (nextComma != std::string_view::npos)
            rest.remove_prefix(nextComma + 1);
    }
    if (!rest.empty()) {
        if (rest.front() == quote)
            rest.remove_prefix(1);
        if (!rest.empty() && rest.back() == quote)
            rest.remove_suffix(1);
        field(rest, true);
    }
}

int64_t fieldCount(std::string_view line) {
    int64_t count = 0;
    splitFields(line, [&count](std::string_view, bool) { ++count; });
    return count;
}

// Splits one line into its fields, then stores them from the last to the first so that a row is sized once.
class LineReader {
public:
    explicit LineReader(PhoneTable& table) : m_table(table) {}

    void readLine(std::string_view line, int32_t row) {
        m_fields.clear();
        m_collapsedUsed = 0;
        splitFields(line, [this](std::string_view field, bool quoted) {
            m_fields.push_back(quoted ? collapse(field) : field);
        });
        m_table.setRowTexts(row, m_fields);
        if (static_cast<int64_t>(m_fields.size()) > m_table.ColCount())
            m_table.SetColCount(static_cast<int32_t>(m_fields.size()));
    }

private:
    // Each run of quotes becomes one quote. Most fields hold no quote, so they are passed on without a copy.
    std::string_view collapse(std::string_view field) {
        if (field.find(quote) == std::string_view::npos)
            return field;
        if (m_collapsedUsed == m_collapsed.size())
            m_collapsed.emplace_back();
        std::string& out = m_collapsed[m_collapsedUsed++];
        out.clear();
        for (size_t i = 0; i < field.size(); ++i)
            if (i == 0 || field[i] != quote || field[i - 1] != quote)
                out.push_back(field[i]);
        return out;
    }

    PhoneTable& m_table;
    std::vector<std::string_view> m_fields;
    // A deque, so that the views into earlier fields of the line stay valid while it grows.
    std::deque<std::string> m_collapsed;
    size_t m_collapsedUsed = 0;
};

// Counts lines and commas for shapeBound. Every comma counts as a field separator, even one inside quotes.
class ShapeCounter {
public:
    ShapeCounter(std::string_view list, LineEnds ends)
        : m_p(list.data()), m_end(list.data() + list.size()), m_lineFeedEnds(ends == LineEnds::AnyBreak),
          m_second(secondBreak(ends)) {}

    CsvShape count() {
#if defined(__SSE2__)
        // Sixteen bytes at a time: lines are long next to the few bytes that end them, and this runs before every
        // load.
        const __m128i commas = _mm_set1_epi8(comma);
        while (m_end - m_p >= 16) {
            const unsigned ends = lineEndBits(m_p, m_second);
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_p));
            const unsigned commaBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, commas)));
            if (ends == 0) {
                m_commas += __builtin_popcount(commaBits);
                m_lineStarted = true;
                m_p += 16;
                continue;
            }
            const int first = __builtin_ctz(ends);
            m_commas += __builtin_popcount(commaBits & ((1u << first) - 1));
            m_lineStarted = m_lineStarted || first > 0;
            m_p += first;
            byte(*m_p++);
        }
#endif
        while (m_p != m_end)
            byte(*m_p++);
        if (m_lineStarted)
            endLine();
        return m_shape;
    }

private:
    void byte(char c) {
        if (c == comma) {
            ++m_commas;
            m_lineStarted = true;
        } else if (c == carriageReturn || (c == lineFeed && m_lineFeedEnds)) {
            endLine();
            if (c == carriageReturn && m_p != m_end && *m_p == lineFeed)
                ++m_p;
        } else {
            m_lineStarted = true;
        }
    }

    void endLine() {
        ++m_shape.rows;
        m_shape.cols = std::max(m_shape.cols, m_lineStarted ? m_commas + 1 : 0);
        m_commas = 0;
        m_lineStarted = false;
    }

    const char* m_p;
    const char* const m_end;
    const bool m_lineFeedEnds;
    const char m_second;
    CsvShape m_shape;
    int64_t m_commas = 0;
    bool m_lineStarted = false;
};

// At least as many rows and columns as reading gives, found in one quick pass.
CsvShape shapeBound(std::string_view list, LineEnds ends) {
    return ShapeCounter(list, ends).count();
}

CsvShape shapeOf(std::string_view list, LineEnds ends) {
    CsvShape shape;
    size_t pos = 0;
    while (pos < list.size()) {
        const size_t end = lineEnd(list, pos, ends);
        ++shape.rows;
        shape.cols = std::max(shape.cols, fieldCount(list.substr(pos, end - pos)));
        pos = nextLineStart(list, end);
    }
    return shape;
}

// The reason a table of this shape (grown from the table's counts) cannot be held, or nothing.
std::string shapeRefusal(const CsvShape& shape, const PhoneTable& table) {
    return listLimitExceeded(std::max<int64_t>(shape.rows, table.RowCount()),
                             std::max<int64_t>(shape.cols, table.ColCount()));
}

// Refuses a list the program cannot hold before any of it is stored; what names the list in the message. The
// quick bound settles nearly every list; only one near the limits is measured field by field.
void checkListShape(std::string_view list, LineEnds ends, const PhoneTable& table, const std::string& what) {
    if (shapeRefusal(shapeBound(list, ends), table).empty())
        return;
    const std::string refusal = shapeRefusal(shapeOf(list, ends), table);
    if (!refusal.empty())
        throw ListLoadError(ListLoadState::Cause::NotLoaded, what + " is too big to load: " + refusal);
}

// Reads a list that holds no end-of-file mark into the table; gives the number of lines read.
int32_t readList(PhoneTable& table, std::string_view list, const std::string& what) {
    const LineEnds ends = lineEndsOf(list);
    checkListShape(list, ends, table, what);
    PhoneTable::UpdateHold hold(table);
    LineReader reader(table);
    size_t pos = 0;
    int32_t row = 0;
    while (pos < list.size()) {
        const size_t end = lineEnd(list, pos, ends);
        reader.readLine(list.substr(pos, end - pos), row);
        ++row;
        if (row > table.RowCount())
            table.SetRowCount(row);
        pos = nextLineStart(list, end);
    }
    return row;
}

std::string rowsText(int32_t rows) {
    return rows == 1 ? std::string("1 row") : withThousands(rows) + " rows";
}

bool onlyEndMarks(std::string_view text) {
    return text.find_first_not_of("\x1A\r\n") == std::string_view::npos;
}

// UTF-16 without a byte order mark shows in its NUL bytes: Latin letters, digits, commas and line ends are each a
// byte and a NUL, with the NUL on the same side of every pair. A list in an 8-bit encoding has no NUL at all; a few
// stray ones, or NULs on both sides, are not taken for UTF-16.
bool looksLikeUtf16(std::string_view text) {
    const size_t pairs = std::min(text.size(), CsvFileStartBytes) / 2;
    size_t nulsFirst = 0;
    size_t nulsSecond = 0;
    for (size_t i = 0; i < pairs; ++i) {
        nulsFirst += text[2 * i] == '\0';
        nulsSecond += text[2 * i + 1] == '\0';
    }
    const size_t more = std::max(nulsFirst, nulsSecond);
    const size_t fewer = std::min(nulsFirst, nulsSecond);
    return more >= 4 && more * 8 >= pairs && fewer * 8 <= more;
}

} // namespace

std::string listLimitExceeded(int64_t rows, int64_t cols) {
    if (cols > MaxListColumns)
        return "more than " + withThousands(MaxListColumns) + " columns";
    if (rows * cols > MaxListCells)
        return "more than " + withThousands(MaxListCells) + " cells (rows times columns)";
    return {};
}

CsvShape csvShape(std::string_view text) {
    const std::string_view list = listPart(text);
    return shapeOf(list, lineEndsOf(list));
}

void readCsvText(PhoneTable& table, std::string_view text) {
    readList(table, listPart(text), "The list");
}

CsvFileStart csvFileStart(std::string_view text) {
    CsvFileStart start;
    if (text.substr(0, utf8ByteOrderMark.size()) == utf8ByteOrderMark)
        start.byteOrderMarkLength = utf8ByteOrderMark.size();
    else
        start.utf16 = text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF" || looksLikeUtf16(text);
    return start;
}

CsvFileForm ReadCsvFile(PhoneTable& table, const std::string& fileName, FileIdentity* identity) {
    using Status = FileReadResult::Status;
    using Cause = ListLoadState::Cause;
    const std::string what = "File " + fileName;
    std::string text;
    FileIdentity read;
    const FileReadResult result = readRegularFile(fileName, MaxListFileSize, text, &read);
    if (identity)
        *identity = read;
    if (result.status != Status::Read && result.status != Status::ReadError) {
        const std::string failure = fileReadFailure(result, fileName, "load", MaxListFileSize);
        // Only a list that is not there is new; one that is there but cannot be read must not be written over.
        if (fileIsAbsent(result))
            throw DialdexError(failure);
        throw ListLoadError(Cause::NotLoaded, failure);
    }

    const CsvFileStart start = csvFileStart(text);
    if (start.utf16)
        throw ListLoadError(Cause::NotLoaded,
                            what + " is UTF-16 text, which Dialdex cannot read: save it again as CSV with the "
                                   "character set UTF-8");
    CsvFileForm form;
    form.byteOrderMark = start.byteOrderMarkLength > 0;
    const std::string_view content = std::string_view(text).substr(start.byteOrderMarkLength);
    const std::string_view list = listPart(content);

    if (result.status == Status::ReadError) {
        // Only whole lines count as read; a line cut off by the error is not stored.
        const int32_t rows = readList(table, list.size() < content.size() ? list : wholeLines(list), what);
        const std::string reason = systemReason(result.error);
        if (rows == 0)
            throw ListLoadError(Cause::NotLoaded, what + " cannot be read: " + reason);
        throw ListLoadError(Cause::ReadInPart,
                            what + " was read only in part: " + rowsText(rows) + ", up to a read error: " + reason);
    }
    const int32_t rows = readList(table, list, what);
    // A Ctrl-Z followed by nothing but line ends and more Ctrl-Zs is how old programs ended a file.
    if (list.size() < content.size() && !onlyEndMarks(content.substr(list.size()))) {
        const int32_t line = rows + (list.empty() || endsWithLineEnd(list, lineEndsOf(list)) ? 1 : 0);
        throw ListLoadError(Cause::ReadInPart, what + " was read only in part: " + rowsText(rows) +
                                                   ", up to a Ctrl-Z in line " + withThousands(line) +
                                                   " with more text after it");
    }
    return form;
}

namespace {

// The pieces a file is written in; a text made in memory takes smaller ones, as it is often a single row.
constexpr size_t FilePieceSize = 1 << 20;
constexpr size_t TextPieceSize = 1 << 12;
// The most one cell adds: a comma, two quotes and its bytes.
constexpr size_t CellRoom = MaxTextLength + 3;
// Short cells are copied in one move of this fixed size, which may read on past the cell but never past its row.
constexpr size_t ShortCell = 32;

inline char* appendCell(char* out, std::string_view cell, bool quoted, const char* readableEnd) {
    if (quoted)
        *out++ = quote;
    if (cell.size() <= ShortCell && cell.data() + ShortCell <= readableEnd)
        std::memcpy(out, cell.data(), ShortCell);
    else
        std::memcpy(out, cell.data(), cell.size());
    out += cell.size();
    if (quoted)
        *out++ = quote;
    return out;
}

// One line of a row kept in one block, with room for it known to be there: the common case, without a look at the
// room per cell.
template <typename End>
char* appendPackedLine(char* out, const End* ends, const char* bytes, size_t stored, size_t cols, bool commas) {
    const char* const readableEnd = bytes + (stored == 0 ? 0 : ends[stored - 1]);
    size_t start = 0;
    for (size_t c = 0; c < cols; ++c) {
        const size_t end = c < stored ? ends[c] : start;
        const std::string_view cell(bytes + start, end - start);
        start = end;
        if (cell.empty()) {
            *out++ = quote;
            *out++ = quote;
        } else {
            out = appendCell(out, cell, commas && std::memchr(cell.data(), comma, cell.size()), readableEnd);
        }
        *out++ = comma;
    }
    out[-1] = carriageReturn;
    *out++ = lineFeed;
    return out;
}

// Writes prefix as it is, then the lines of rows first..last-1, through a buffer, which flush takes whenever it is
// full (leaving it empty): each cell is looked at once, for a comma, while it is copied.
template <typename Flush>
bool writeCsv(const PhoneTable& table, int32_t first, int32_t last, std::string_view prefix, size_t pieceSize,
              Flush&& flush, std::vector<int32_t>* rowsToCheck) {
    FilePiece piece;
    piece.bytes.resize(pieceSize + CellRoom + 2 + ShortCell + prefix.size());
    char* begin = piece.bytes.data();
    char* out = begin;
    out = std::copy(prefix.begin(), prefix.end(), out);
    bool ok = true;
    const auto flushFull = [&] {
        if (static_cast<size_t>(out - begin) < pieceSize)
            return;
        piece.used = static_cast<size_t>(out - begin);
        ok = ok && flush(piece);
        begin = out = piece.bytes.data();
    };
    const auto cols = static_cast<size_t>(table.ColCount());
    for (int32_t r = first; r < last; ++r) {
        flushFull();
        const RowView cells = table.RowCells(r);
        if (rowsToCheck && cells.holdsQuoteOrControl())
            rowsToCheck->push_back(r);
        // Most rows hold no comma at all; then no cell needs looking at for one.
        const bool commas = cells.holdsComma();
        // A row whose column 0 is kept apart (edit mode's numbering) is written cell by cell.
        const TableRow::Packed packed = cells.blockStart() == 0 ? cells.block().packed() : TableRow::Packed();
        const size_t stored = std::min(packed.count, cols);
        const size_t mostBytes =
            (packed.ends16 || packed.ends32 ? cells.block().packedBytes().size() : 0) + cols * 3 + 2;
        const bool fits = static_cast<size_t>(out - begin) + mostBytes + ShortCell <= piece.bytes.size();
        if (packed.ends16 && fits) {
            out = appendPackedLine(out, packed.ends16, packed.bytes, stored, cols, commas);
            continue;
        }
        if (packed.ends32 && fits) {
            out = appendPackedLine(out, packed.ends32, packed.bytes, stored, cols, commas);
            continue;
        }
        // A wide row, kept cell by cell, may fill several pieces.
        bool first = true;
        cells.forEachCell(cols, [&](std::string_view cell) {
            flushFull();
            if (!first)
                *out++ = comma;
            first = false;
            if (cell.empty()) {
                *out++ = quote;
                *out++ = quote;
            } else {
                out = appendCell(out, cell, commas && std::memchr(cell.data(), comma, cell.size()),
                                 cell.data() + cell.size());
            }
        });
        *out++ = carriageReturn;
        *out++ = lineFeed;
    }
    piece.used = static_cast<size_t>(out - begin);
    return ok && (piece.used == 0 || flush(piece));
}

} // namespace

std::string csvText(const PhoneTable& table) {
    return csvLines(table, 0, table.RowCount());
}

std::string csvLines(const PhoneTable& table, int32_t first, int32_t count) {
    std::string out;
    const auto append = [&out](FilePiece& piece) {
        out.append(piece.bytes.data(), piece.used);
        return true;
    };
    first = std::clamp(first, 0, table.RowCount());
    const int32_t last = first + std::clamp(count, 0, table.RowCount() - first);
    writeCsv(table, first, last, {}, TextPieceSize, append, nullptr);
    return out;
}

std::string_view csvFilePrefix(const CsvFileForm& form) {
    return form.byteOrderMark ? utf8ByteOrderMark : std::string_view();
}

ReplaceReport WriteCsvFile(const PhoneTable& table, const std::string& fileName, const CsvFileForm& form,
                           std::vector<int32_t>* rowsToCheck) {
    return replaceFileStreamed(fileName, [&](const std::function<bool(FilePiece&)>& write) {
        return writeCsv(table, 0, table.RowCount(), csvFilePrefix(form), FilePieceSize, write, rowsToCheck);
    });
}

} // namespace dialdex
