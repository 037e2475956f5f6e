#include "io/CellCodec.h"

#include <QStringDecoder>

namespace dialdex {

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

QChar windows1252Char(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? QChar(cp1252High[byte - 0x80]) : QChar(byte);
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
    if (QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8())
        return std::string(bytes);
    return cellFromTyped(cellDisplayText(bytes), std::string::npos);
}

std::string cellFromTyped(const QString& text, size_t maxBytes) {
    const QByteArray utf8 = text.toUtf8();
    size_t length = std::min(static_cast<size_t>(utf8.size()), maxBytes);
    // Step back over continuation bytes so no character is cut in half.
    if (length < static_cast<size_t>(utf8.size()))
        while (length > 0 && (static_cast<unsigned char>(utf8[static_cast<qsizetype>(length)]) & 0xC0) == 0x80)
            --length;
    return std::string(utf8.constData(), length);
}

} // namespace dialdex
