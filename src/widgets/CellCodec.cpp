#include "widgets/CellCodec.h"

#include "core/TextEncoding.h"

#include <QStringDecoder>

QString cellDisplayText(std::string_view bytes) {
    if (dialdex::isAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes)
        text.append(QChar(static_cast<char16_t>(dialdex::windows1252CodePoint(static_cast<unsigned char>(c)))));
    return text;
}

std::string cellShownAsUtf8(std::string_view bytes) {
    return dialdex::utf8FromCell(bytes);
}

std::string cellFromTyped(const QString& text, size_t maxBytes) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(
        dialdex::cutUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), maxBytes));
}
