#include "io/CellCodec.h"

#include "core/TextEncoding.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>

namespace dialdex {

QChar windows1252Char(unsigned char byte) {
    return QChar(static_cast<char16_t>(windows1252CodePoint(byte)));
}

QString cellDisplayText(std::string_view bytes) {
    if (isAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes)
        text.append(windows1252Char(static_cast<unsigned char>(c)));
    return text;
}

std::string cellShownAsUtf8(std::string_view bytes) {
    return utf8FromCell(bytes);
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
    if (utf8.size() <= MaxTextLength)
        return utf8.size();
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const auto kept = static_cast<size_t>(
        utf8Length(QStringView(text).left(fittingLength(text, static_cast<qsizetype>(MaxTextLength)))));
    return std::min(kept, MaxTextLength);
}

QString cellLimitText() {
    return QStringLiteral("A cell holds at most %1 bytes").arg(MaxTextLength);
}

} // namespace dialdex
