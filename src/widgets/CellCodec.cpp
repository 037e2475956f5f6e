#include "widgets/CellCodec.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; undefined bytes map to themselves like Windows does.
const char16_t cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isAscii(std::string_view bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

QString cellDisplayText(std::string_view bytes) {
    if (isAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(cp1252High[b - 0x80]) : QChar(b));
    }
    return text;
}

std::string cellShownAsUtf8(std::string_view bytes) {
    if (QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8())
        return std::string(bytes);
    return cellDisplayText(bytes).toStdString();
}

qsizetype utf8Length(QStringView text) {
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            bytes += 4, ++i;
        else
            bytes += 3;
    }
    return bytes;
}

qsizetype fittingLength(const QString& text, qsizetype budget) {
    if (utf8Length(text) <= budget)
        return text.size();
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype fitting = 0;
    for (qsizetype at = boundaries.toNextBoundary(); at > 0; at = boundaries.toNextBoundary()) {
        if (utf8Length(QStringView(text).left(at)) > budget)
            break;
        fitting = at;
    }
    return fitting;
}

std::string cellFromTyped(const QString& text, size_t maxBytes) {
    const qsizetype budget = static_cast<qsizetype>(std::min<size_t>(maxBytes, std::numeric_limits<qsizetype>::max()));
    return text.left(fittingLength(text, budget)).toStdString();
}

size_t cellFittingBytes(std::string_view utf8) {
    if (utf8.size() <= dialdex::MaxTextLength)
        return utf8.size();
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const auto kept = static_cast<size_t>(
        utf8Length(QStringView(text).left(fittingLength(text, static_cast<qsizetype>(dialdex::MaxTextLength)))));
    return std::min(kept, dialdex::MaxTextLength);
}

QString cellLimitText() {
    return QStringLiteral("A cell holds at most %1 bytes").arg(dialdex::MaxTextLength);
}
