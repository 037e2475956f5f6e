#include "app/DiallingRulesDlg.h"
#include "app/Form1.h"
#include "app/Form2.h"
#include "app/KeyPad.h"
#include "app/ModemDlg.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QAccessible>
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

// Every caption of the window shows whole: check boxes and buttons are as wide as their text and box need, labels
// stand clear of their fields, of the pictures and of each other, and everything lies inside the window.
void verifyCaptionsShowWhole(QWidget& window) {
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
                QVERIFY2(label->geometry().right() < buddy->geometry().left(), qPrintable(describe(control)));
        }
    }
    for (const QWidget* label : labels) {
        for (const QWidget* other : labels + pictures)
            if (other != label)
                QVERIFY2(!label->geometry().intersects(other->geometry()),
                         qPrintable(describe(label) + " / " + describe(other)));
    }
}

struct StandIn {
    const char* family;
    int pixels;
    bool bold;
};

} // namespace

class TestDialogLayout : public QObject {
    Q_OBJECT

private slots:
    void captionsShowWhole_data();
    void captionsShowWhole();
    void windowsCarryTheProgramIcon();
    void modemFieldsAreNamedByTheirLabels_data();
    void modemFieldsAreNamedByTheirLabels();
};

void TestDialogLayout::captionsShowWhole_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("family"); // empty: the font the window asks for, as this desktop stands in for it
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    const StandIn standIns[] = {{"", 0, false},
                                {"DejaVu Sans", 11, true},
                                {"DejaVu Sans Mono", 11, true},
                                {"DejaVu Serif", 16, false},
                                {"DejaVu Sans", 22, true}};
    for (const char* window : {"ModemDlg", "DiallingRulesDlg", "KeyPad", "Form2"})
        for (const StandIn& font : standIns)
            QTest::addRow("%s, %s %d%s", window, *font.family ? font.family : "as designed", font.pixels,
                          font.bold ? " bold" : "")
                << window << font.family << font.pixels << font.bold;
}

void TestDialogLayout::captionsShowWhole() {
    QFETCH(QString, window);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList("Name,Phone,Tab\r\nAnn,555 0134,Work\r\n");
    program.start();
    QWidget* shown = nullptr;
    if (window == "ModemDlg")
        shown = program.form().ModemDlg.get();
    else if (window == "DiallingRulesDlg")
        shown = program.form().ModemDlg->DiallingRulesDlg;
    else if (window == "KeyPad")
        shown = &program.program().KeyPad();
    else
        shown = &program.program().Form2();
    if (!family.isEmpty()) {
        QFont font(family);
        font.setPixelSize(pixels);
        font.setBold(bold);
        shown->setFont(font);
    }
    verifyCaptionsShowWhole(*shown);
}

void TestDialogLayout::windowsCarryTheProgramIcon() {
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList("Name,Phone\r\nAnn,555 0134\r\n");
    program.start();
    const QImage icon = program.form().windowIcon().pixmap(32).toImage();
    QVERIFY(!icon.isNull());
    QCOMPARE(program.form().ModemDlg->windowIcon().pixmap(32).toImage(), icon);
    QCOMPARE(program.program().KeyPad().windowIcon().pixmap(32).toImage(), icon);
}

void TestDialogLayout::modemFieldsAreNamedByTheirLabels_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::newRow("PhoneCol") << "PhoneCol"
                              << "Phone Column"
                              << "Phone";
    QTest::newRow("ComPort") << "ComPort"
                             << "Com port"
                             << "Com1";
    QTest::newRow("BaudRate") << "BaudRate"
                              << "Baud Rate"
                              << "1200";
    QTest::newRow("InitBox") << "InitBox"
                             << "Initialise"
                             << "C0";
    QTest::newRow("CModeBox") << "CModeBox"
                              << "Command Mode"
                              << ";";
}

// A screen reader announces each field of the modem setup by its label, then its value.
void TestDialogLayout::modemFieldsAreNamedByTheirLabels() {
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(QString, value);
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList("Name,Phone\r\nAnn,555 0134\r\n");
    program.start();
    auto* control = program.form().ModemDlg->findChild<QWidget*>(field);
    QVERIFY(control);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
    QVERIFY(spoken);
    QCOMPARE(spoken->text(QAccessible::Name), label);
    QCOMPARE(spoken->text(QAccessible::Value), value);
}

QTEST_MAIN(TestDialogLayout)
#include "tst_DialogLayout.moc"
