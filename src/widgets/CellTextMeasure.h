#pragma once

#include "core/ColumnFitting.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>

#include <memory>
#include <optional>
#include <string_view>

class QPaintDevice;

// Measures cell texts in a font as the grid shows them (decoded as CellCodec does), and gives the column measuring
// bounds that are never less than a text's width, so that most texts need no measuring: each character's own
// advance plus the most any pair of characters widens by kerning. Runs of letters the font draws as one glyph (the
// ligatures "fi", "ffl") are bounded as that glyph, kerned against the letters around it. Characters that may be
// drawn from a fallback font, combine with their neighbours or are shaped by context have no bound, and texts
// holding one are measured. The tables are kept per font, so that they are built once.
class CellTextMeasure {
public:
    CellTextMeasure(const QFont& font, const QPaintDevice* device);
    ~CellTextMeasure();

    // Valid while this object lives.
    dialdex::TextMeasure measure();

    int width(std::string_view text) const;

    struct Tables;

private:
    std::optional<int64_t> otherBound(std::string_view text);

    QFont m_font;
    const QPaintDevice* m_device;
    QFontMetrics m_metrics;
    QFontMetricsF m_metricsF;
    std::shared_ptr<Tables> m_tables;
};
