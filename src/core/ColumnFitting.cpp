#include "core/ColumnFitting.h"

#include "core/ParallelFor.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace dialdex {

namespace {

constexpr int64_t NoBound = -1;

} // namespace

// What each byte adds after the one before it, at 256 * before + byte, with "before" 0 for the first byte. Every
// byte that has no bound (a control character, no glyph, a byte not yet learned) adds so much less than nothing
// that a sum holding one stays below zero: the loop over a text then needs no test per byte. A Windows-1252 byte
// adds its advance and the slack any pair with it may widen by. A UTF-8 lead byte followed by a continuation byte
// has no bound, so a text with a bound and a byte above 0x7F is never valid UTF-8: it shows as Windows-1252.
class WidthBounds::Steps {
public:
    Steps(const AsciiWidthBounds& bounds, std::function<void(unsigned char)> learnByte)
        : m_bounds(bounds), m_learnByte(std::move(learnByte)), m_steps(256 * 256, Unbounded) {
        for (unsigned c = 0; c < 128; ++c) {
            if (!asciiBounded(c))
                continue;
            m_steps[c] = bounds.first[c];
            for (unsigned p = 0; p < 128; ++p)
                if (asciiBounded(p))
                    m_steps[p * 256 + c] = bounds.next[p * 128 + c];
        }
        fillWindows1252();
    }

    // The bound of a text, or NoBound when a byte lacks one or the text may be UTF-8.
    int64_t bound(std::string_view text) {
        int64_t sum = sumOf(text);
        if (sum < 0 && learnBytesOf(text))
            sum = sumOf(text);
        return sum < 0 ? NoBound : sum;
    }

    // The same, learning nothing.
    int64_t known(std::string_view text) const {
        const int64_t sum = sumOf(text);
        return sum < 0 ? NoBound : sum;
    }

    void learn(const std::array<uint64_t, 4>& bytes) {
        std::string unknown;
        for (unsigned c = 0x80; c < 0x100; ++c)
            if ((bytes[c / 64] >> (c % 64) & 1) != 0 && windows1252(c) == AsciiWidthBounds::NotLearned)
                unknown += static_cast<char>(c);
        learnBytesOf(unknown);
    }

private:
    static constexpr int32_t Unbounded = std::numeric_limits<int32_t>::min() / 2;

    bool asciiBounded(unsigned c) const { return c >= 0x20 && c <= 0x7E && m_bounds.first[c] >= 0; }
    int32_t windows1252(unsigned c) const { return m_bounds.windows1252[c - 0x80]; }
    static bool utf8Sequence(unsigned before, unsigned c) {
        return before >= 0xC2 && before <= 0xF4 && c >= 0x80 && c <= 0xBF;
    }

    int64_t sumOf(std::string_view text) const {
        if (text.size() >= m_longestSafe)
            return NoBound;
        const int32_t* steps = m_steps.data();
        unsigned prev = 0;
        int64_t sum = 0;
        for (const char byte : text) {
            const auto c = static_cast<unsigned char>(byte);
            sum += steps[prev * 256 + c];
            prev = c;
        }
        return sum;
    }

    // The steps into and out of each Windows-1252 byte with a bound, from what is known of it so far.
    void fillWindows1252() {
        const int32_t slack = std::max(m_bounds.windows1252Slack, 0);
        const auto advanceOf = [this](unsigned c) { return c < 0x80 ? m_bounds.first[c] : windows1252(c); };
        const auto bounded = [this](unsigned c) { return c < 0x80 ? asciiBounded(c) : windows1252(c) >= 0; };
        for (unsigned c = 0x80; c < 0x100; ++c) {
            if (!bounded(c))
                continue;
            m_steps[c] = windows1252(c);
            for (unsigned p = 0x20; p < 0x100; ++p) {
                if (!bounded(p))
                    continue;
                m_steps[p * 256 + c] = utf8Sequence(p, c) ? Unbounded : windows1252(c) + slack;
                if (c != p)
                    m_steps[c * 256 + p] = utf8Sequence(c, p) ? Unbounded : advanceOf(p) + slack;
            }
        }
        const int32_t widestStep = std::max(*std::max_element(m_steps.begin(), m_steps.end()), 1);
        m_longestSafe = static_cast<size_t>(-int64_t{Unbounded} / widestStep);
    }

    // Learns the bytes of the text not known yet; true when there were any.
    bool learnBytesOf(std::string_view text) {
        if (!m_learnByte)
            return false;
        bool learned = false;
        for (const char byte : text) {
            const auto c = static_cast<unsigned char>(byte);
            if (c >= 0x80 && windows1252(c) == AsciiWidthBounds::NotLearned) {
                m_learnByte(c);
                learned = true;
            }
        }
        if (learned)
            fillWindows1252();
        return learned;
    }

    const AsciiWidthBounds& m_bounds;
    std::function<void(unsigned char)> m_learnByte;
    std::vector<int32_t> m_steps;
    // Texts shorter than this cannot add enough to lift a sentinel above zero.
    size_t m_longestSafe = 0;
};

namespace {

int saturated(int64_t value) {
    return static_cast<int>(std::min<int64_t>(value, std::numeric_limits<int>::max()));
}

} // namespace

WidthBounds::WidthBounds(const TextMeasure& measure)
    : m_steps(measure.ascii ? std::make_unique<Steps>(*measure.ascii, measure.learnByte) : nullptr),
      m_otherBound(measure.otherBound) {}

WidthBounds::~WidthBounds() = default;

std::optional<int64_t> WidthBounds::operator()(std::string_view text) {
    const int64_t bound = m_steps ? m_steps->bound(text) : NoBound;
    if (bound != NoBound)
        return bound;
    return m_otherBound ? m_otherBound(text) : std::nullopt;
}

std::optional<int64_t> WidthBounds::known(std::string_view text) const {
    const int64_t bound = m_steps ? m_steps->known(text) : NoBound;
    return bound == NoBound ? std::nullopt : std::optional<int64_t>(bound);
}

void WidthBounds::learnBytes(const std::array<uint64_t, 4>& bytes) {
    if (m_steps)
        m_steps->learn(bytes);
}

namespace {

// Texts of one column in one part of the rows that may be the widest: those with the highest bounds (in whole
// pixels), at most Kept of them, and every text without a known bound.
struct Candidates {
    static constexpr size_t Kept = 48;
    // A heap with the lowest bound on top.
    std::vector<std::pair<int64_t, std::string_view>> highest;
    std::vector<std::string_view> unbounded;
    // The highest bound a text was let go with, or -1.
    int64_t dropped = -1;

    void add(int64_t bound, std::string_view text) {
        const auto lowestFirst = [](const auto& a, const auto& b) { return a.first > b.first; };
        if (highest.size() == Kept) {
            if (bound <= highest.front().first) {
                dropped = std::max(dropped, bound);
                return;
            }
            std::pop_heap(highest.begin(), highest.end(), lowestFirst);
            dropped = std::max(dropped, highest.back().first);
            highest.pop_back();
        }
        highest.emplace_back(bound, text);
        std::push_heap(highest.begin(), highest.end(), lowestFirst);
    }
};

// Lists on which to measure columns in parts of the rows, side by side on the machine's cores.
constexpr int32_t RowsPerPart = 50000;

} // namespace

std::vector<ColumnWidest> widestTexts(const PhoneTable& table, const TextMeasure& measure, WidthBounds& bounds,
                                      const std::vector<bool>& which) {
    const size_t colCount = std::min(static_cast<size_t>(table.ColCount()), which.size());
    std::vector<ColumnWidest> widest(colCount);
    std::unordered_map<std::string_view, int> measured;
    const auto widthOf = [&](std::string_view text) {
        const auto [place, added] = measured.try_emplace(text, 0);
        if (added)
            place->second = measure.width(text);
        return place->second;
    };
    const auto consider = [&](size_t col, std::string_view text) {
        if (text.empty())
            return;
        ColumnWidest& column = widest[col];
        // A measured width is the exact advance rounded to whole pixels, so the bound is rounded the same way.
        const std::optional<int64_t> bound = bounds(text);
        if (bound && ((*bound + 32) >> 6) <= column.width)
            return;
        const int width = widthOf(text);
        if (width > column.width)
            column = {width, 1};
        else if (width == column.width)
            ++column.reaching;
    };
    std::vector<size_t> chosen;
    for (size_t c = 0; c < colCount; ++c)
        if (which[c])
            chosen.push_back(c);
    // A few columns are read cell by cell; more, by reading each row's cells in one go.
    const bool few = chosen.size() * 4 <= colCount;
    const auto forEachChosen = [&](int32_t first, int32_t end, auto&& visit) {
        for (int32_t r = first; r < end; ++r) {
            const RowView cells = table.RowCells(r);
            if (few) {
                for (const size_t c : chosen)
                    visit(c, cells[c]);
                continue;
            }
            size_t c = 0;
            cells.forEachCell(std::min(cells.size(), colCount), [&](std::string_view text) {
                const size_t col = c++;
                if (which[col])
                    visit(col, text);
            });
        }
    };
    const int32_t rows = table.RowCount();
    if (rows < 2 * RowsPerPart || chosen.empty()) {
        forEachChosen(0, rows, consider);
        return widest;
    }

    // On the cores: first the Windows-1252 bytes the texts hold, learned here before any bound is asked; then, in
    // each part of the rows, the texts that may be the widest of their column, kept by their bounds. Here again,
    // each column's texts are measured from the highest bound down until no other can beat the widest.
    const auto partCount = static_cast<size_t>((rows + RowsPerPart - 1) / RowsPerPart);
    std::vector<std::array<uint64_t, 4>> bytesSeen(partCount, std::array<uint64_t, 4>{});
    parallelFor(partCount, 1, [&](size_t begin, size_t end) {
        for (size_t part = begin; part < end; ++part)
            forEachChosen(static_cast<int32_t>(part) * RowsPerPart,
                          std::min(rows, static_cast<int32_t>(part + 1) * RowsPerPart),
                          [&](size_t, std::string_view text) {
                              for (const char byte : text) {
                                  const auto b = static_cast<unsigned char>(byte);
                                  bytesSeen[part][b / 64] |= uint64_t{1} << (b % 64);
                              }
                          });
    });
    std::array<uint64_t, 4> allBytes{};
    for (const auto& seen : bytesSeen)
        for (size_t i = 0; i < allBytes.size(); ++i)
            allBytes[i] |= seen[i];
    bounds.learnBytes(allBytes);

    std::vector<std::vector<Candidates>> parts(partCount, std::vector<Candidates>(colCount));
    parallelFor(partCount, 1, [&](size_t begin, size_t end) {
        for (size_t part = begin; part < end; ++part)
            forEachChosen(static_cast<int32_t>(part) * RowsPerPart,
                          std::min(rows, static_cast<int32_t>(part + 1) * RowsPerPart),
                          [&](size_t col, std::string_view text) {
                              if (text.empty())
                                  return;
                              const std::optional<int64_t> bound = bounds.known(text);
                              if (bound)
                                  parts[part][col].add((*bound + 32) >> 6, text);
                              else
                                  parts[part][col].unbounded.push_back(text);
                          });
    });
    for (const size_t col : chosen) {
        std::vector<std::pair<int64_t, std::string_view>> candidates;
        for (const std::vector<Candidates>& part : parts) {
            for (const std::string_view text : part[col].unbounded)
                candidates.emplace_back(std::numeric_limits<int64_t>::max(), text);
            candidates.insert(candidates.end(), part[col].highest.begin(), part[col].highest.end());
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [bound, text] : candidates) {
            if (bound <= widest[col].width)
                break;
            consider(col, text);
        }
        // A part that let go of a text which could still beat the widest has the column measured here, whole.
        const bool partsShort = std::any_of(parts.begin(), parts.end(), [&](const std::vector<Candidates>& part) {
            return part[col].dropped > widest[col].width;
        });
        if (partsShort) {
            widest[col] = ColumnWidest();
            forEachChosen(0, rows, [&](size_t c, std::string_view text) {
                if (c == col)
                    consider(c, text);
            });
        }
    }
    return widest;
}

int columnWidthOf(int64_t widest) {
    return saturated(widest + 10);
}

std::vector<int> measureColumnWidths(const PhoneTable& table, const TextMeasure& measure) {
    WidthBounds bounds(measure);
    const std::vector<ColumnWidest> widest =
        widestTexts(table, measure, bounds, std::vector<bool>(static_cast<size_t>(table.ColCount()), true));
    std::vector<int> widths;
    widths.reserve(widest.size());
    for (const ColumnWidest& column : widest)
        widths.push_back(columnWidthOf(column.width));
    return widths;
}

std::vector<int> measureColumnWidths(const PhoneTable& table, const std::function<int(const std::string&)>& textWidth) {
    TextMeasure measure;
    measure.width = [&textWidth](std::string_view text) { return textWidth(std::string(text)); };
    return measureColumnWidths(table, measure);
}

FitResult fitWindowToColumns(const FitInput& input) {
    const auto widthOf = [&input](int col) {
        if (col == input.lastCol)
            return input.lastColWidth;
        return col >= 0 && static_cast<size_t>(col) < input.colWidths.size() ? input.colWidths[static_cast<size_t>(col)]
                                                                             : 0;
    };
    // Pixel widths are summed wide enough that no number of columns or size of font can wrap the sum.
    int64_t sum = 0;
    for (int c = std::max(input.leftVisibleCol, 0); static_cast<size_t>(c) < input.colWidths.size(); ++c)
        sum += int64_t{widthOf(c)} + input.gridLineWidth;
    for (int c = 0; c < input.fixedCols; ++c)
        sum += int64_t{widthOf(c)} + input.gridLineWidth;

    FitResult result;
    // Below the window's width, so the results fit an int.
    if (sum < int64_t{input.windowWidth} - 25) {
        if (input.leftVisibleCol != input.fixedCols) {
            result.pad = static_cast<int>(input.windowWidth - sum - 25);
        } else if (sum + 25 < input.minWindowWidth) {
            result.newWindowWidth = input.minWindowWidth;
            result.pad = static_cast<int>(input.minWindowWidth - sum - 25);
        } else {
            result.newWindowWidth = static_cast<int>(sum + 25);
        }
    }
    if (!input.scrollBarShown)
        result.pad += 15;
    result.padChanged = result.pad != input.lastColPad;
    return result;
}

bool TestForScrollBar(int gridHeight, int defaultRowHeight, int32_t rowCount) {
    // Unsigned multiplication wraps without undefined behaviour; converting back gives the 32-bit signed result.
    const auto product =
        static_cast<int32_t>(static_cast<uint32_t>(defaultRowHeight) * static_cast<uint32_t>(rowCount));
    return gridHeight < product;
}

} // namespace dialdex
