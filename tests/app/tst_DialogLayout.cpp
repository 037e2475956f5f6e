#include "app/DiallingRulesDlg.h"
#include "app/Form1.h"
#include "app/Form2.h"
#include "app/KeyPad.h"
#include "app/ModemDlg.h"
#include "support/CaptionCheck.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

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
    RunningProgram program = startProgram("Name,Phone,Tab\r\nAnn,555 0134,Work\r\n");
    QWidget* shown = nullptr;
    if (window == "ModemDlg")
        shown = &program.modemDialog();
    else if (window == "DiallingRulesDlg")
        shown = program.modemDialog().DiallingRulesDlg;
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
    RunningProgram program = startProgram("Name,Phone\r\nAnn,555 0134\r\n");
    const QImage icon = program.form().windowIcon().pixmap(32).toImage();
    QVERIFY(!icon.isNull());
    QCOMPARE(program.modemDialog().windowIcon().pixmap(32).toImage(), icon);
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
    RunningProgram program = startProgram("Name,Phone\r\nAnn,555 0134\r\n");
    auto* control = program.modemDialog().findChild<QWidget*>(field);
    QVERIFY(control);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
    QVERIFY(spoken);
    QCOMPARE(spoken->text(QAccessible::Name), label);
    QCOMPARE(spoken->text(QAccessible::Value), value);
}

QTEST_MAIN(TestDialogLayout)
#include "tst_DialogLayout.moc"
