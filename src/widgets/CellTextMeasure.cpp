#include "widgets/CellTextMeasure.h"

#include "io/CellCodec.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

using dialdex::cellDisplayText;

using dialdex::AsciiWidthBounds;
using dialdex::TextMeasure;

struct CellTextMeasure::Tables {
    AsciiWidthBounds ascii;
    // The most a pair of the characters known so far widens by kerning, in 1/64 pixel.
    int32_t pairSlack = 0;
    // Other characters with a plain advance of their own (1/64 pixel), or -1 for none.
    QHash<char16_t, int32_t> others;
    std::vector<char16_t> knownOthers;
};

namespace {

int32_t advanceOf(const QFontMetricsF& metrics, const QString& text) {
    return static_cast<int32_t>(std::lround(metrics.horizontalAdvance(text) * 64));
}

// Letters and signs that lists hold (Latin-1, Latin Extended, the Windows-1252 punctuation), which fonts draw with
// an advance of their own. Combining marks, soft hyphens and every other script are left to measuring.
bool mayHaveBound(char16_t c) {
    return (c >= 0xA0 && c <= 0x24F && c != 0xAD) || c == 0x2C6 || c == 0x2DC || (c >= 0x2010 && c <= 0x2027) ||
           (c >= 0x2030 && c <= 0x203A) || c == 0x20AC || c == 0x2122;
}

std::shared_ptr<CellTextMeasure::Tables> buildTables(const QFont& font, const QPaintDevice* device) {
    auto tables = std::make_shared<CellTextMeasure::Tables>();
    const QFontMetricsF metrics(font, device);
    AsciiWidthBounds& ascii = tables->ascii;
    ascii.first.fill(-1);
    for (char16_t c = 0x20; c <= 0x7E; ++c)
        if (metrics.inFont(QChar(c)))
            ascii.first[c] = advanceOf(metrics, QString(QChar(c)));
    QString pair(2, QChar(' '));
    for (char16_t a = 0x20; a <= 0x7E; ++a) {
        if (ascii.first[a] < 0)
            continue;
        pair[0] = QChar(a);
        for (char16_t b = 0x20; b <= 0x7E; ++b) {
            if (ascii.first[b] < 0)
                continue;
            pair[1] = QChar(b);
            const int32_t kerning = advanceOf(metrics, pair) - ascii.first[a] - ascii.first[b];
            ascii.next[a * 128 + b] = ascii.first[b] + std::max(kerning, 0);
            tables->pairSlack = std::max(tables->pairSlack, kerning);
        }
    }
    return tables;
}

// One set of tables per font and resolution, built the first time they are asked for.
std::shared_ptr<CellTextMeasure::Tables> tablesFor(const QFont& font, const QPaintDevice* device) {
    static std::map<std::pair<QString, int>, std::shared_ptr<CellTextMeasure::Tables>> cache;
    const std::pair<QString, int> key{font.key(), device ? device->logicalDpiY() : 0};
    auto& tables = cache[key];
    if (!tables)
        tables = buildTables(font, device);
    return tables;
}

// The advance of another character, learning its kerning with every known character the first time.
int32_t otherAdvance(CellTextMeasure::Tables& tables, const QFontMetricsF& metrics, char16_t c) {
    const auto known = tables.others.constFind(c);
    if (known != tables.others.constEnd())
        return *known;
    int32_t advance = -1;
    if (mayHaveBound(c) && metrics.inFont(QChar(c))) {
        advance = advanceOf(metrics, QString(QChar(c)));
        const auto widen = [&](char16_t other, int32_t otherAdvance) {
            const QChar both[2][2] = {{QChar(c), QChar(other)}, {QChar(other), QChar(c)}};
            for (const auto& pair : both)
                tables.pairSlack =
                    std::max(tables.pairSlack, advanceOf(metrics, QString(pair, 2)) - advance - otherAdvance);
        };
        widen(c, advance);
        for (char16_t a = 0x20; a <= 0x7E; ++a)
            if (tables.ascii.first[a] >= 0)
                widen(a, tables.ascii.first[a]);
        for (const char16_t other : tables.knownOthers)
            if (tables.others.value(other) >= 0)
                widen(other, tables.others.value(other));
        tables.knownOthers.push_back(c);
    }
    tables.others.insert(c, advance);
    return advance;
}

// The characters of a text that is ASCII and two-byte UTF-8 sequences only (so valid UTF-8, shown as such), without
// building a QString; false for any other text.
bool decodeShortUtf8(std::string_view text, std::vector<char16_t>& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out.push_back(b);
        } else if (b >= 0xC2 && b <= 0xDF && i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            out.push_back(static_cast<char16_t>(((b & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F)));
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

CellTextMeasure::CellTextMeasure(const QFont& font, const QPaintDevice* device)
    : m_metrics(font, device), m_metricsF(font, device), m_tables(tablesFor(font, device)) {}

CellTextMeasure::~CellTextMeasure() = default;

int CellTextMeasure::width(std::string_view text) const {
    return m_metrics.horizontalAdvance(cellDisplayText(text));
}

std::optional<int64_t> CellTextMeasure::otherBound(std::string_view text) {
    static thread_local std::vector<char16_t> chars;
    if (!decodeShortUtf8(text, chars)) {
        const QString shown = cellDisplayText(text);
        chars.assign(shown.utf16(), shown.utf16() + shown.size());
    }
    int64_t sum = 0;
    for (const char16_t c : chars) {
        const int32_t advance = c < 0x80 ? (c >= 0x20 && c <= 0x7E ? m_tables->ascii.first[c] : -1)
                                         : otherAdvance(*m_tables, m_metricsF, c);
        if (advance < 0)
            return std::nullopt;
        sum += advance;
    }
    return sum + int64_t{m_tables->pairSlack} * static_cast<int64_t>(chars.empty() ? 0 : chars.size() - 1);
}

TextMeasure CellTextMeasure::measure() {
    TextMeasure result;
    result.width = [this](std::string_view text) { return width(text); };
    result.ascii = &m_tables->ascii;
    result.otherBound = [this](std::string_view text) { return otherBound(text); };
    return result;
}
