#include "widgets/CellEditor.h"

#include "core/ShortText.h"
#include "io/CellCodec.h"
#include "widgets/ErrorBoundary.h"

#include <QKeyEvent>
#include <QToolTip>

using dialdex::cellLimitText;
using dialdex::fittingLength;
using dialdex::utf8Length;

namespace {

constexpr qsizetype MaxBytes = static_cast<qsizetype>(dialdex::MaxTextLength);

bool isCommandKey(const QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool control = (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier);
    return control || (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F35);
}

} // namespace

CellEditor::CellEditor(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("CellEditor"));
    connect(this, &QLineEdit::textEdited, this, guarded([this](const QString& text) { keepWithinLimit(text); }));
}

bool CellEditor::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && isCommandKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
    // A command key the editor has no use for goes no further either.
    if (isCommandKey(event))
        event->accept();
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
