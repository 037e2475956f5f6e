#include "widgets/CellCodec.h"

#include "core/Windows1252.h"

#include <QStringDecoder>

namespace {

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
    for (const char c : bytes)
        text.append(QChar(dialdex::windows1252Char(static_cast<unsigned char>(c))));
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
