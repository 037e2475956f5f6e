#include "core/ColumnFitting.h"

#include <algorithm>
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

std::vector<int> measureColumnWidths(const PhoneTable& table, const TextMeasure& measure) {
    const auto colCount = static_cast<size_t>(table.ColCount());
    std::vector<int64_t> widest(colCount, 0);
    std::unordered_map<std::string_view, int> measured;
    WidthBounds bounds(measure);
    const auto widthOf = [&](std::string_view text) {
        const auto [place, added] = measured.try_emplace(text, 0);
        if (added)
            place->second = measure.width(text);
        return place->second;
    };
    for (int32_t r = 0; r < table.RowCount(); ++r) {
        const TableRow& cells = table.RowCells(r);
        size_t c = 0;
        cells.forEachCell(std::min(cells.size(), colCount), [&](std::string_view text) {
            const size_t col = c++;
            if (text.empty())
                return;
            // A measured width is the exact advance rounded to whole pixels, so the bound is rounded the same way.
            const std::optional<int64_t> bound = bounds(text);
            if (bound && ((*bound + 32) >> 6) <= widest[col])
                return;
            widest[col] = std::max<int64_t>(widest[col], widthOf(text));
        });
    }
    std::vector<int> widths(colCount);
    for (size_t c = 0; c < colCount; ++c)
        widths[c] = saturated(widest[c] + 10);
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
