#include "widgets/CellEditor.h"

#include "core/ShortText.h"
#include "io/CellCodec.h"
#include "widgets/ErrorBoundary.h"

#include <QToolTip>

using dialdex::cellLimitText;
using dialdex::fittingLength;
using dialdex::utf8Length;

namespace {

constexpr qsizetype MaxBytes = static_cast<qsizetype>(dialdex::MaxTextLength);

} // namespace

CellEditor::CellEditor(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("CellEditor"));
    connect(this, &QLineEdit::textEdited, this, guarded([this](const QString& text) { keepWithinLimit(text); }));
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
    QToolTip::showText(mapToGlobal(cursorRect().bottomLeft()), cellLimitText(), this);
}
