#include "support/CaptionCheck.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

QString describe(const QWidget* control) {
    const QRect r = control->geometry();
    return control->objectName() +
           QStringLiteral(" at %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

void verifyCaptionsShowWhole(QWidget& window, bool labelsAbove) {
    const QList<QWidget*> controls = window.findChildren<QWidget*>(QString(), Qt::FindChildrenRecursively);
    QList<QWidget*> labels;
    QList<QWidget*> pictures;
    for (QWidget* control : controls) {
        if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // A window of its own (the modem setup's dialling rules) is checked by itself.
        if (control->window() != &window)
            continue;
        const QWidget* parent = control->parentWidget();
        QVERIFY2(parent->rect().contains(control->geometry()), qPrintable(describe(control)));
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(describe(control)));
            QVERIFY2(button->fontMetrics().height() <= button->height(), qPrintable(describe(control)));
        } else if (auto* list = qobject_cast<QComboBox*>(control)) {
            for (int i = 0; i < list->count(); ++i)
                QVERIFY2(list->fontMetrics().horizontalAdvance(list->itemText(i)) < list->width() - 20,
                         qPrintable(describe(control)));
        } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
            QVERIFY2(field->fontMetrics().height() <= field->height(), qPrintable(describe(control)));
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            if (!label->pixmap().isNull()) {
                pictures << label;
                continue;
            }
            labels << label;
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(describe(control)));
            if (const QWidget* buddy = label->buddy())
                QVERIFY2(labelsAbove ? label->geometry().bottom() < buddy->geometry().top()
                                     : label->geometry().right() < buddy->geometry().left(),
                         qPrintable(describe(control)));
        }
    }
    for (const QWidget* label : labels) {
        for (const QWidget* other : labels + pictures)
            if (other != label)
                QVERIFY2(!label->geometry().intersects(other->geometry()),
                         qPrintable(describe(label) + " / " + describe(other)));
    }
}
