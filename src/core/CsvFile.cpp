#include "core/CsvFile.h"

#include "core/AtomicFile.h"
#include "core/DialdexError.h"
#include "core/ShortText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dialdex {

namespace {

constexpr char quote = '"';
constexpr char comma = ',';
constexpr char carriageReturn = '\r';
constexpr char lineFeed = '\n';
constexpr char endOfFile = '\x1A';

// Splits one line into its fields, then stores them from the last to the first so that a row is sized once.
class LineReader {
public:
    explicit LineReader(PhoneTable& table) : m_table(table) {}

    void readLine(std::string_view rest, int32_t row) {
        m_fields.clear();
        m_collapsedUsed = 0;
        for (size_t nextComma = rest.find(comma); nextComma != std::string_view::npos; nextComma = rest.find(comma)) {
            if (rest.front() == quote) {
                rest.remove_prefix(1);
                // The closing quote ends the first run of quotes: it is the first quote not followed by another.
                const size_t firstQuote = rest.find(quote);
                if (firstQuote == std::string_view::npos) {
                    m_fields.emplace_back();
                    nextComma -= 1;
                } else {
                    size_t closing = firstQuote;
                    while (closing + 1 < rest.size() && rest[closing + 1] == quote)
                        ++closing;
                    m_fields.push_back(collapse(rest.substr(0, closing)));
                    rest.remove_prefix(firstQuote + 1);
                    nextComma = rest.find(comma);
                }
            } else {
                m_fields.push_back(rest.substr(0, nextComma));
            }
            if (nextComma != std::string_view::npos)
                rest.remove_prefix(nextComma + 1);
        }
        if (!rest.empty()) {
            if (rest.front() == quote)
                rest.remove_prefix(1);
            if (!rest.empty() && rest.back() == quote)
                rest.remove_suffix(1);
            m_fields.push_back(collapse(rest));
        }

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

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

void readCsvText(PhoneTable& table, std::string_view text) {
    PhoneTable::UpdateHold hold(table);
    LineReader reader(table);
    const size_t size = text.size();
    size_t pos = 0;
    int32_t row = 0;
    while (pos < size && text[pos] != endOfFile) {
        size_t end = pos;
        while (end < size && text[end] != carriageReturn && text[end] != endOfFile)
            ++end;
        reader.readLine(text.substr(pos, end - pos), row);
        ++row;
        if (row > table.RowCount())
            table.SetRowCount(row);
        pos = end;
        if (pos < size && text[pos] == carriageReturn) {
            ++pos;
            if (pos < size && text[pos] == lineFeed)
                ++pos;
        }
    }
}

void ReadCsvFile(PhoneTable& table, const std::string& fileName) {
    const FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode))
        throw DialdexError("File " + fileName + " not found");

    std::string text;
    if (info.st_size > 0)
        text.reserve(static_cast<size_t>(info.st_size));
    char buffer[1 << 16];
    int readError = 0;
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            readError = errno;
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
        // Nothing after an end-of-file mark is read, so there is no need to fetch it.
        if (std::memchr(buffer, endOfFile, static_cast<size_t>(got)))
            break;
    }

    if (readError != 0) {
        // Only whole lines count as read; a line cut off by the error is not stored.
        const size_t lastLineEnd = text.rfind(carriageReturn);
        readCsvText(table, std::string_view(text).substr(0, lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1));
        throw DialdexError(std::strerror(readError));
    }
    readCsvText(table, text);
}

namespace {

// Writes the table's lines through a buffer: each cell is looked at once, for a comma, while it is copied.
template <typename Flush> void writeCsv(const PhoneTable& table, Flush&& flush) {
    constexpr size_t BufferSize = 1 << 20;
    // The most one cell adds: a comma, two quotes and its bytes.
    constexpr size_t CellRoom = MaxTextLength + 3;
    std::vector<char> buffer(BufferSize + CellRoom + 2);
    char* const begin = buffer.data();
    char* out = begin;
    const int32_t rows = table.RowCount();
    const auto cols = static_cast<size_t>(table.ColCount());
    for (int32_t r = 0; r < rows; ++r) {
        const TableRow& cells = table.RowCells(r);
        // Most rows hold no comma at all; then no cell needs looking at for one.
        const bool commas = cells.containsByte(comma);
        bool first = true;
        cells.forEachCell(cols, [&](std::string_view cell) {
            if (static_cast<size_t>(out - begin) >= BufferSize) {
                flush(std::string_view(begin, static_cast<size_t>(out - begin)));
                out = begin;
            }
            if (!first)
                *out++ = comma;
            first = false;
            if (cell.empty()) {
                *out++ = quote;
                *out++ = quote;
            } else if (commas && std::memchr(cell.data(), comma, cell.size())) {
                *out++ = quote;
                std::memcpy(out, cell.data(), cell.size());
                out += cell.size();
                *out++ = quote;
            } else {
                std::memcpy(out, cell.data(), cell.size());
                out += cell.size();
            }
        });
        *out++ = carriageReturn;
        *out++ = lineFeed;
    }
    if (out != begin)
        flush(std::string_view(begin, static_cast<size_t>(out - begin)));
}

} // namespace

std::string csvText(const PhoneTable& table) {
    std::string out;
    writeCsv(table, [&out](std::string_view chunk) { out.append(chunk); });
    return out;
}

void WriteCsvFile(const PhoneTable& table, const std::string& fileName) {
    replaceFileStreamed(fileName, [&table](const std::function<bool(std::string_view)>& write) {
        bool ok = true;
        writeCsv(table, [&](std::string_view chunk) { ok = ok && write(chunk); });
        return ok;
    });
}

} // namespace dialdex
