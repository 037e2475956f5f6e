#include "io/CellCodec.h"

#include "core/TextEncoding.h"

#include <QStringDecoder>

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

std::string cellFromTyped(const QString& text, size_t maxBytes) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(cutUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), maxBytes));
}

} // namespace dialdex
