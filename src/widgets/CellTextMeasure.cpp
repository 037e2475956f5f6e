#include "widgets/CellTextMeasure.h"

#include "io/CellCodec.h"

#include "core/TextEncoding.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPaintDevice>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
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
    // Runs of printable ASCII that the font draws as something other than their letters one by one (ligatures
    // such as "fi", "ffl"): the letters next to one kern against it as a whole.
    std::vector<QString> shapedRuns;
    // False when the font's glyphs could not be read, so that no text has a bound.
    bool shapingRead = true;
};

namespace {

constexpr char16_t FirstPrintable = 0x20;
constexpr char16_t LastPrintable = 0x7E;
// Ligatures of more letters are not looked for; the fonts lists are shown in have none beyond three.
constexpr qsizetype LongestShapedRun = 4;

int32_t advanceOf(const QFontMetricsF& metrics, const QString& text) {
    return static_cast<int32_t>(std::lround(metrics.horizontalAdvance(text) * 64));
}

// Letters and signs that lists hold (Latin-1, Latin Extended, the Windows-1252 punctuation), which fonts draw with
// an advance of their own. Combining marks, soft hyphens and every other script are left to measuring.
bool mayHaveBound(char16_t c) {
    return (c >= 0xA0 && c <= 0x24F && c != 0xAD) || c == 0x2C6 || c == 0x2DC || (c >= 0x2010 && c <= 0x2027) ||
           (c >= 0x2030 && c <= 0x203A) || c == 0x20AC || c == 0x2122;
}

using Glyphs = QList<quint32>;

// The glyphs the font draws texts with, each text shaped on its own, as the grid draws a cell.
class Shaping {
public:
    Shaping(const QFont& font, const QPaintDevice* device) : m_font(font, device) {
        const std::optional<Glyphs> space = glyphs(QStringLiteral(" "));
        if (space && space->size() == 1)
            m_space = space->front();
    }

    // The glyphs of each text, or none when the font's shaping cannot be read apart.
    std::optional<std::vector<Glyphs>> glyphsOf(const std::vector<QString>& texts) const {
        if (!m_space)
            return std::nullopt;
        std::vector<Glyphs> result;
        result.reserve(texts.size());
        // Texts without a space are shaped many at a time, a space between two; a run stays well below the length
        // at which the text engine cuts its items, wherever that falls.
        constexpr qsizetype RunLength = 1000;
        QString run;
        size_t inRun = 0;
        const auto shapeRun = [&]() -> bool {
            if (inRun == 0)
                return true;
            const std::optional<Glyphs> all = glyphs(run);
            if (!all)
                return false;
            Glyphs piece;
            size_t pieces = 0;
            for (const quint32 glyph : *all) {
                if (glyph == *m_space) {
                    result.push_back(std::exchange(piece, {}));
                    ++pieces;
                } else {
                    piece.push_back(glyph);
                }
            }
            result.push_back(piece);
            run.clear();
            return ++pieces == std::exchange(inRun, 0);
        };
        for (const QString& text : texts) {
            if (text.contains(QLatin1Char(' '))) {
                if (!shapeRun())
                    return std::nullopt;
                std::optional<Glyphs> alone = glyphs(text);
                if (!alone)
                    return std::nullopt;
                result.push_back(std::move(*alone));
                continue;
            }
            if (run.size() + text.size() > RunLength && !shapeRun())
                return std::nullopt;
            if (inRun++ > 0)
                run += QLatin1Char(' ');
            run += text;
        }
        if (!shapeRun())
            return std::nullopt;
        return result;
    }

private:
    std::optional<Glyphs> glyphs(const QString& text) const {
        QTextLayout layout(text, m_font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid() || layout.lineCount() != 1)
            return std::nullopt;
        Glyphs result;
        for (const QGlyphRun& run : layout.glyphRuns())
            result += run.glyphIndexes();
        return result;
    }

    QFont m_font;
    std::optional<quint32> m_space;
};

// The glyphs of texts already shaped, to tell whether a longer text is drawn as its parts side by side.
class ShapedTexts {
public:
    void add(const std::vector<QString>& texts, const std::vector<Glyphs>& glyphs) {
        for (size_t i = 0; i < texts.size(); ++i)
            m_glyphs.insert(texts[i], glyphs[i]);
    }
    const Glyphs* find(const QString& text) const {
        const auto found = m_glyphs.constFind(text);
        return found == m_glyphs.constEnd() ? nullptr : &*found;
    }
    // True when some cut of the text into two shaped parts gives its glyphs.
    bool drawnAsParts(const QString& text, const Glyphs& glyphs) const {
        for (qsizetype cut = 1; cut < text.size(); ++cut) {
            const Glyphs* left = find(text.left(cut));
            const Glyphs* right = find(text.mid(cut));
            if (left && right && *left + *right == glyphs)
                return true;
        }
        return false;
    }

private:
    QHash<QString, Glyphs> m_glyphs;
};

// Texts of a run with every printable character before and after it.
std::vector<QString> withNeighbours(const QString& run, const AsciiWidthBounds& ascii) {
    std::vector<QString> texts;
    for (char16_t c = FirstPrintable; c <= LastPrintable; ++c)
        if (ascii.first[c] >= 0) {
            texts.push_back(run + QChar(c));
            texts.push_back(QChar(c) + run);
        }
    return texts;
}

// The runs of printable ASCII that the font shapes as more than their letters side by side: pairs first, then
// those runs with a letter before or after them, as long as new ones turn up.
std::optional<std::vector<QString>> findShapedRuns(const Shaping& shaping, const AsciiWidthBounds& ascii) {
    std::vector<QString> texts;
    for (char16_t a = FirstPrintable; a <= LastPrintable; ++a)
        if (ascii.first[a] >= 0) {
            texts.emplace_back(QChar(a));
            for (char16_t b = FirstPrintable; b <= LastPrintable; ++b)
                if (ascii.first[b] >= 0)
                    texts.push_back(QString(QChar(a)) + QChar(b));
        }
    ShapedTexts shaped;
    std::vector<QString> runs;
    std::vector<QString> found;
    for (qsizetype length = 2; length <= LongestShapedRun && !texts.empty(); ++length) {
        const std::optional<std::vector<Glyphs>> glyphs = shaping.glyphsOf(texts);
        if (!glyphs)
            return std::nullopt;
        shaped.add(texts, *glyphs);
        found.clear();
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i].size() == length && !shaped.drawnAsParts(texts[i], (*glyphs)[i]) &&
                std::find(runs.begin(), runs.end(), texts[i]) == runs.end()) {
                runs.push_back(texts[i]);
                found.push_back(texts[i]);
            }
        texts.clear();
        for (const QString& run : found)
            for (QString& longer : withNeighbours(run, ascii))
                texts.push_back(std::move(longer));
    }
    return runs;
}

// Raises the steps so that every text's bound covers its width, where a shaped run kerns against its neighbours
// as one glyph: the step into a run's first letter covers its kerning with whatever stands before it, and the
// steps inside a run add up to the run's own width.
void boundShapedRuns(CellTextMeasure::Tables& tables, const QFontMetricsF& metrics) {
    AsciiWidthBounds& ascii = tables.ascii;
    const auto step = [&ascii](QChar before, QChar c) -> int32_t& {
        return ascii.next[static_cast<size_t>(before.unicode()) * 128 + c.unicode()];
    };
    std::vector<std::pair<QString, int32_t>> units;
    for (char16_t c = FirstPrintable; c <= LastPrintable; ++c)
        if (ascii.first[c] >= 0)
            units.emplace_back(QString(QChar(c)), ascii.first[c]);
    for (const QString& run : tables.shapedRuns)
        units.emplace_back(run, advanceOf(metrics, run));
    const auto kernedAfter = [&](const std::pair<QString, int32_t>& before, const std::pair<QString, int32_t>& unit) {
        const int32_t kerning = advanceOf(metrics, before.first + unit.first) - before.second - unit.second;
        int32_t& into = step(before.first.back(), unit.first.front());
        into = std::max(into, ascii.first[unit.first.front().unicode()] + kerning);
        tables.pairSlack = std::max(tables.pairSlack, kerning);
    };
    const size_t letters = units.size() - tables.shapedRuns.size();
    for (size_t r = letters; r < units.size(); ++r)
        for (const auto& other : units) {
            kernedAfter(other, units[r]);
            kernedAfter(units[r], other);
        }
    // Shorter runs first: a longer one's steps include theirs.
    std::vector<size_t> byLength(units.size() - letters);
    std::iota(byLength.begin(), byLength.end(), letters);
    std::stable_sort(byLength.begin(), byLength.end(),
                     [&units](size_t a, size_t b) { return units[a].first.size() < units[b].first.size(); });
    for (const size_t r : byLength) {
        const QString& run = units[r].first;
        int64_t sum = ascii.first[run.front().unicode()];
        int64_t plain = sum;
        for (qsizetype i = 1; i < run.size(); ++i) {
            sum += step(run[i - 1], run[i]);
            plain += ascii.first[run[i].unicode()];
        }
        if (units[r].second > sum)
            step(run[run.size() - 2], run.back()) += static_cast<int32_t>(units[r].second - sum);
        // Texts bounded by the pair slack: what the run adds beyond its letters, spread over its inner pairs.
        const auto inner = static_cast<int64_t>(run.size() - 1);
        tables.pairSlack =
            std::max(tables.pairSlack, static_cast<int32_t>((units[r].second - plain + inner - 1) / inner));
    }
}

std::shared_ptr<CellTextMeasure::Tables> buildTables(const QFont& font, const QPaintDevice* device) {
    auto tables = std::make_shared<CellTextMeasure::Tables>();
    const QFontMetricsF metrics(font, device);
    AsciiWidthBounds& ascii = tables->ascii;
    ascii.first.fill(-1);
    for (char16_t c = FirstPrintable; c <= LastPrintable; ++c)
        if (metrics.inFont(QChar(c)))
            ascii.first[c] = advanceOf(metrics, QString(QChar(c)));
    QString pair(2, QChar(' '));
    for (char16_t a = FirstPrintable; a <= LastPrintable; ++a) {
        if (ascii.first[a] < 0)
            continue;
        pair[0] = QChar(a);
        for (char16_t b = FirstPrintable; b <= LastPrintable; ++b) {
            if (ascii.first[b] < 0)
                continue;
            pair[1] = QChar(b);
            const int32_t kerning = advanceOf(metrics, pair) - ascii.first[a] - ascii.first[b];
            ascii.next[a * 128 + b] = ascii.first[b] + std::max(kerning, 0);
            tables->pairSlack = std::max(tables->pairSlack, kerning);
        }
    }
    std::optional<std::vector<QString>> runs = findShapedRuns(Shaping(font, device), ascii);
    if (!runs) {
        // Shaping that cannot be read leaves every text to be measured.
        ascii.first.fill(-1);
        tables->shapingRead = false;
        return tables;
    }
    tables->shapedRuns = std::move(*runs);
    boundShapedRuns(*tables, metrics);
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

// Whether the font draws the character as its own glyph beside every known character and shaped run, so that its
// advance and the pair slack bound it.
bool drawnOnItsOwn(const CellTextMeasure::Tables& tables, const Shaping& shaping, QChar c) {
    std::vector<QString> texts{QString(c), QString(2, c)};
    const auto beside = [&](const QString& other) {
        texts.push_back(c + other);
        texts.push_back(other + c);
    };
    for (char16_t a = FirstPrintable; a <= LastPrintable; ++a)
        if (tables.ascii.first[a] >= 0)
            beside(QString(QChar(a)));
    for (const char16_t other : tables.knownOthers)
        if (tables.others.value(other) >= 0)
            beside(QString(QChar(other)));
    for (const QString& run : tables.shapedRuns)
        beside(run);
    std::optional<std::vector<Glyphs>> glyphs = shaping.glyphsOf(texts);
    if (!glyphs || (*glyphs)[0].size() != 1 || (*glyphs)[1] != (*glyphs)[0] + (*glyphs)[0])
        return false;
    ShapedTexts parts;
    parts.add({texts[0]}, {(*glyphs)[0]});
    // Each neighbour on its own, to compare the pair with.
    std::vector<QString> neighbours;
    for (size_t i = 2; i < texts.size(); i += 2)
        neighbours.push_back(texts[i].mid(1));
    const std::optional<std::vector<Glyphs>> neighbourGlyphs = shaping.glyphsOf(neighbours);
    if (!neighbourGlyphs)
        return false;
    parts.add(neighbours, *neighbourGlyphs);
    for (size_t i = 2; i < texts.size(); ++i)
        if (!parts.drawnAsParts(texts[i], (*glyphs)[i]))
            return false;
    return true;
}

// The advance of another character, learning its kerning with every known character and run the first time.
int32_t otherAdvance(CellTextMeasure::Tables& tables, const QFontMetricsF& metrics, const QFont& font,
                     const QPaintDevice* device, char16_t c) {
    const auto known = tables.others.constFind(c);
    if (known != tables.others.constEnd())
        return *known;
    int32_t advance = -1;
    if (tables.shapingRead && mayHaveBound(c) && metrics.inFont(QChar(c)) &&
        drawnOnItsOwn(tables, Shaping(font, device), QChar(c))) {
        advance = advanceOf(metrics, QString(QChar(c)));
        const auto widen = [&](const QString& other, int32_t otherAdvance) {
            for (const QString& both : {QChar(c) + other, other + QChar(c)})
                tables.pairSlack = std::max(tables.pairSlack, advanceOf(metrics, both) - advance - otherAdvance);
        };
        widen(QString(QChar(c)), advance);
        for (char16_t a = FirstPrintable; a <= LastPrintable; ++a)
            if (tables.ascii.first[a] >= 0)
                widen(QString(QChar(a)), tables.ascii.first[a]);
        for (const char16_t other : tables.knownOthers)
            if (tables.others.value(other) >= 0)
                widen(QString(QChar(other)), tables.others.value(other));
        for (const QString& run : tables.shapedRuns)
            widen(run, advanceOf(metrics, run));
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
    : m_font(font), m_device(device), m_metrics(font, device), m_metricsF(font, device),
      m_tables(tablesFor(font, device)) {}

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
                                         : otherAdvance(*m_tables, m_metricsF, m_font, m_device, c);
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
    result.learnByte = [this](unsigned char byte) {
        AsciiWidthBounds& ascii = m_tables->ascii;
        ascii.windows1252[byte - 0x80u] = otherAdvance(*m_tables, m_metricsF, m_font, m_device,
                                                       static_cast<char16_t>(dialdex::windows1252CodePoint(byte)));
        ascii.windows1252Slack = m_tables->pairSlack;
    };
    return result;
}
