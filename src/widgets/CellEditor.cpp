#include "widgets/CellEditor.h"

#include "core/ShortText.h"
#include "widgets/ErrorBoundary.h"

#include <QTextBoundaryFinder>
#include <QToolTip>

namespace {

constexpr qsizetype MaxBytes = static_cast<qsizetype>(dialdex::MaxTextLength);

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

// The longest start of text whose UTF-8 takes at most budget bytes and which ends between two characters as the
// reader sees them (a letter keeps its accents).
qsizetype fittingLength(const QString& text, qsizetype budget) {
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype fitting = 0;
    for (qsizetype at = boundaries.toNextBoundary(); at > 0; at = boundaries.toNextBoundary()) {
        if (utf8Length(QStringView(text).left(at)) > budget)
            break;
        fitting = at;
    }
    return fitting;
}

} // namespace

CellEditor::CellEditor(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("CellEditor"));
    connect(this, &QLineEdit::textEdited, this, guarded([this](const QString& text) { keepWithinLimit(text); }));
}

QString CellEditor::limitText() {
    return QStringLiteral("A cell holds at most %1 bytes").arg(MaxBytes);
}

void CellEditor::keepWithinLimit(const QString& text) {
    if (utf8Length(text) <= MaxBytes)
        return;
    // What was just typed or pasted ends at the cursor; the text after it was there before and stays.
    const qsizetype cursor = cursorPosition();
    QString before = text.left(cursor);
    QString after = text.mid(cursor);
    const qsizetype afterBytes = utf8Length(after);
    if (afterBytes > MaxBytes) {
        after.truncate(fittingLength(after, MaxBytes));
        before.clear();
    } else {
        before.truncate(fittingLength(before, MaxBytes - afterBytes));
    }
    setText(before + after);
    setCursorPosition(static_cast<int>(before.size()));
    QToolTip::showText(mapToGlobal(cursorRect().bottomLeft()), limitText(), this);
}
