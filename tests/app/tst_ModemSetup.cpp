#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "core/IniFile.h"
#include "io/CommPort.h"
#include "support/DeviceOpenings.h"
#include "support/ModemLine.h"
#include "support/ModemRig.h"
#include "support/ModemTesting.h"
#include "support/PortHolder.h"
#include "support/PtyPair.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"
#include "widgets/DialogUnits.h"

#include "widgets/DesktopFont.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <QtTest>

#include <cstdio>

using namespace dialdex;

namespace {

const std::string phoneList = "Name,Phone\r\nZoe,0123 456\r\nYan,555 1234\r\n";
const QString missingDevice = QStringLiteral("/nonexistent/ttyDIALDEX");

// The six dialling commands, as "name=enabled" so a failure names the one that is wrong.
QStringList commandStates(RunningProgram& program) {
    QStringList states;
    for (const QToolButton* button :
         {program.button("TelBtn"), program.button("KeyPadBtn"), program.button("RetryBtn")})
        states << button->objectName() + "=" + (button->isEnabled() ? "on" : "off");
    for (const QAction* item : {program.menuItem("Dial"), program.menuItem("RetryOn1"), program.menuItem("KeyPad1")})
        states << item->objectName() + "=" + (item->isEnabled() ? "on" : "off");
    return states;
}

QStringList allCommands(bool enabled) {
    const QString state = enabled ? "on" : "off";
    return {"TelBtn=" + state, "KeyPadBtn=" + state, "RetryBtn=" + state,
            "Dial=" + state,   "RetryOn1=" + state,  "KeyPad1=" + state};
}

QStringList openings(int count) {
    QStringList events;
    for (int i = 0; i < count; ++i)
        events << "open"
               << "close";
    return events;
}

void showModemDialog(RunningProgram& program) {
    program.trigger("Modem");
    QVERIFY(QTest::qWaitForWindowExposed(&program.modemDialog()));
}

// The ways the user can close the modem setup dialog.
enum class CloseBy { OkButton, Enter, Escape, CloseCall };

void closeModemDialog(TModemDlg& dialog, CloseBy how) {
    switch (how) {
    case CloseBy::OkButton:
        QTest::mouseClick(dialog.OKbtn, Qt::LeftButton);
        break;
    case CloseBy::Enter:
        QTest::keyClick(dialog.InitBox, Qt::Key_Return);
        break;
    case CloseBy::Escape:
        QTest::keyClick(dialog.InitBox, Qt::Key_Escape);
        break;
    case CloseBy::CloseCall:
        dialog.close();
        break;
    }
}

} // namespace

class TestModemSetup : public QObject {
    Q_OBJECT

private slots:
    void startUpInitialisesTheModem_data();
    void startUpInitialisesTheModem();
    void enabledFlagSwitchesTheCommands_data();
    void enabledFlagSwitchesTheCommands();
    void everyCloseOfTheDialogInitialises_data();
    void everyCloseOfTheDialogInitialises();
    void closingDisabledSendsNothing();
    void disablingWhileListeningKeepsTheLineOpen();
    void portThatCannotBeOpenedWarnsOncePerInit_data();
    void portThatCannotBeOpenedWarnsOncePerInit();
    void portNumberIgnoredWhileOpen();
    void storedIndexesChooseThePortAndSpeed_data();
    void storedIndexesChooseThePortAndSpeed();
    void dialogControls_data();
    void dialogControls();
    void dialogWindow();
    void portsWrittenBackAtClose_data();
    void portsWrittenBackAtClose();
};

void TestModemSetup::startUpInitialisesTheModem_data() {
    QTest::addColumn<std::string>("modemKeys");
    QTest::addColumn<QByteArray>("lines");
    QTest::newRow("default initialisation") << std::string("Enabled=1\r\n") << defaultInitLines;
    QTest::newRow("empty Initialise field") << std::string("Enabled=1\r\nInit=\r\n") << QByteArray("AT\rAT\rATZ\rAT\r");
    QTest::newRow("own initialisation") << std::string("Enabled=1\r\nInit=E0V1&C1\r\n")
                                        << QByteArray("AT\rAT\rATZ\rATE0V1&C1\r");
}

void TestModemSetup::startUpInitialisesTheModem() {
    QFETCH(std::string, modemKeys);
    QFETCH(QByteArray, lines);

    ModemRig rig(modemKeys, phoneList);
    QVERIFY(rig.modem.isValid());
    DeviceOpenings openingsSeen(rig.modem.slavePath());
    QVERIFY(openingsSeen.isValid());
    rig.program().start();

    // Carriage returns only, no line feeds, and nothing after the last line: no answer is awaited.
    COMPARE_RECEIVED(rig.modem, lines);
    QCOMPARE(rig.modem.readFor(200), QByteArray());
    // Each line in its own opening of the port.
    QCOMPARE(openingsSeen.take(), openings(4));
    QVERIFY(rig.dialogs.messages().isEmpty());
    QVERIFY(rig.dialog().ModemReady());
    QVERIFY(!rig.dialog().CommPortDrv->PortOpen());
    QCOMPARE(commandStates(rig.program()), allCommands(true));
}

void TestModemSetup::enabledFlagSwitchesTheCommands_data() {
    QTest::addColumn<std::string>("modemKeys");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("no Modem keys") << std::string() << false;
    QTest::newRow("Enabled=0") << std::string("Enabled=0\r\n") << false;
    QTest::newRow("Enabled=1") << std::string("Enabled=1\r\n") << true;
    QTest::newRow("Enabled=2") << std::string("Enabled=2\r\n") << true;
    QTest::newRow("Enabled=yes") << std::string("Enabled=yes\r\n") << false;
}

void TestModemSetup::enabledFlagSwitchesTheCommands() {
    QFETCH(std::string, modemKeys);
    QFETCH(bool, enabled);

    ModemLine modem;
    QVERIFY(modem.isValid());
    DeviceOpenings openingsSeen(modem.slavePath());
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(phoneList, modemSettings(modem.slavePath(), modemKeys));

    QCOMPARE(program.modemDialog().ModemEnable->isChecked(), enabled);
    QCOMPARE(commandStates(program), allCommands(enabled));
    QCOMPARE(modem.readFor(200), enabled ? defaultInitLines : QByteArray());
    // A disabled modem's port is not even opened.
    QCOMPARE(openingsSeen.take(), openings(enabled ? 4 : 0));
    QVERIFY(dialogs.messages().isEmpty());
}

void TestModemSetup::everyCloseOfTheDialogInitialises_data() {
    QTest::addColumn<CloseBy>("how");
    QTest::newRow("OK button") << CloseBy::OkButton;
    QTest::newRow("Enter") << CloseBy::Enter;
    QTest::newRow("Escape") << CloseBy::Escape;
    QTest::newRow("close box") << CloseBy::CloseCall;
}

void TestModemSetup::everyCloseOfTheDialogInitialises() {
    QFETCH(CloseBy, how);

    ModemRig rig({}, phoneList);
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    TModemDlg& dialog = rig.dialog();

    // Nothing changed, and still every close applies the settings again.
    for (int round = 0; round < 2; ++round) {
        showModemDialog(rig.program());
        QVERIFY(dialog.isVisible());
        QCOMPARE(rig.modem.readFor(100), QByteArray());
        closeModemDialog(dialog, how);
        QTRY_VERIFY(!dialog.isVisible());
        COMPARE_RECEIVED(rig.modem, defaultInitLines);
        QCOMPARE(rig.modem.readFor(100), QByteArray());
    }
    // A changed initialisation text goes out at the next close.
    showModemDialog(rig.program());
    dialog.InitBox->selectAll();
    QTest::keyClicks(dialog.InitBox, "M1L2");
    closeModemDialog(dialog, how);
    COMPARE_RECEIVED(rig.modem, QByteArray("AT\rAT\rATZ\rATM1L2\r"));
    QVERIFY(rig.dialogs.messages().isEmpty());
    QCOMPARE(commandStates(rig.program()), allCommands(true));
}

void TestModemSetup::closingDisabledSendsNothing() {
    ModemRig rig({}, phoneList);
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    TModemDlg& dialog = rig.dialog();
    DeviceOpenings openingsSeen(rig.modem.slavePath());

    showModemDialog(rig.program());
    QTest::keyClick(dialog.ModemEnable, Qt::Key_Space);
    QVERIFY(!dialog.ModemEnable->isChecked());
    // The commands follow the check box only when the dialog closes.
    QCOMPARE(commandStates(rig.program()), allCommands(true));
    QTest::mouseClick(dialog.OKbtn, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(commandStates(rig.program()), allCommands(false));
    QCOMPARE(rig.modem.readFor(200), QByteArray());
    QCOMPARE(openingsSeen.take(), QStringList());
    QVERIFY(rig.dialog().ModemReady());

    showModemDialog(rig.program());
    QTest::keyClick(dialog.ModemEnable, Qt::Key_Space);
    QTest::mouseClick(dialog.OKbtn, Qt::LeftButton);
    QCOMPARE(commandStates(rig.program()), allCommands(true));
    COMPARE_RECEIVED(rig.modem, defaultInitLines);
    QVERIFY(rig.dialogs.messages().isEmpty());
}

void TestModemSetup::disablingWhileListeningKeepsTheLineOpen() {
    ModemRig rig({}, phoneList);
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    TModemDlg& dialog = rig.dialog();

    rig.program().click("RetryBtn");
    COMPARE_RECEIVED(rig.modem, QByteArray("ATDT0123 456\r"));
    QVERIFY(dialog.CommPortDrv->PortOpen());

    showModemDialog(rig.program());
    QTest::keyClick(dialog.ModemEnable, Qt::Key_Space);
    QTest::mouseClick(dialog.OKbtn, Qt::LeftButton);
    QCOMPARE(commandStates(rig.program()), allCommands(false));
    QCOMPARE(rig.modem.readFor(200), QByteArray());
    QVERIFY(dialog.CommPortDrv->PortOpen());
    QVERIFY(rig.program().button("RetryBtn")->isChecked());

    // Still listening: a busy line is dialled again.
    QVERIFY(rig.modem.write("\r\nBUSY\r\n"));
    COMPARE_RECEIVED(rig.modem, QByteArray("ATDT0123 456\r"));
    QVERIFY(dialog.CommPortDrv->PortOpen());
    QVERIFY(rig.dialogs.messages().isEmpty());
}

void TestModemSetup::portThatCannotBeOpenedWarnsOncePerInit_data() {
    QTest::addColumn<bool>("heldByAnotherProgram");
    QTest::newRow("missing device") << false;
    QTest::newRow("held by another program") << true;
}

void TestModemSetup::portThatCannotBeOpenedWarnsOncePerInit() {
    QFETCH(bool, heldByAnotherProgram);

    ModemRig rig({}, phoneList, heldByAnotherProgram ? QString() : missingDevice);
    QVERIFY(rig.modem.isValid());
    PortHolder holder;
    if (heldByAnotherProgram)
        QVERIFY(holder.hold(rig.modem.slavePath()));
    rig.program().start();
    TModemDlg& dialog = rig.dialog();

    QCOMPARE(rig.dialogs.messages().size(), 1);
    const MessageRequest warning = rig.dialogs.messages().first();
    const QString expected =
        heldByAnotherProgram
            ? portWarning(rig.modem.slavePath(), QStringLiteral("held by another program, %1 (process %2)")
                                                     .arg(PortHolder::programName())
                                                     .arg(holder.pid()))
            : portWarning(missingDevice, NoDevice);
    QCOMPARE(warning.caption, QStringLiteral("Warning"));
    QCOMPARE(warning.text, expected);
    QCOMPARE(warning.icon, MessageIcon::Warning);
    QCOMPARE(warning.buttons, MessageButtons::Ok);
    QVERIFY(!dialog.ModemReady());
    QVERIFY(!dialog.CommPortDrv->PortOpen());
    // The commands stay enabled: the modem is enabled, only its port failed.
    QCOMPARE(commandStates(rig.program()), allCommands(true));

    showModemDialog(rig.program());
    QTest::mouseClick(dialog.OKbtn, Qt::LeftButton);
    QCOMPARE(rig.dialogs.messages().size(), 2);
    QCOMPARE(rig.dialogs.messages().last().text, expected);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(rig.modem.readFor(100), QByteArray());

    if (heldByAnotherProgram) {
        QVERIFY(holder.release());
        showModemDialog(rig.program());
        QTest::mouseClick(dialog.OKbtn, Qt::LeftButton);
        COMPARE_RECEIVED(rig.modem, defaultInitLines);
        QCOMPARE(rig.dialogs.messages().size(), 2);
        QVERIFY(dialog.ModemReady());
    }
}

void TestModemSetup::portNumberIgnoredWhileOpen() {
    ModemLine com1;
    ModemLine com2;
    QVERIFY(com1.isValid() && com2.isValid());
    ScriptedDialogs dialogs;
    RunningProgram program =
        startProgram(phoneList, modemSettings(com1.slavePath(), "Enabled=1\r\nCom=0\r\n", com2.slavePath()));
    COMPARE_RECEIVED(com1, defaultInitLines);
    TModemDlg& dialog = program.modemDialog();
    dialog.CommPortDrv->SetComPortPollingDelay(50);

    // Redial keeps COM1 open.
    program.click("RetryBtn");
    COMPARE_RECEIVED(com1, QByteArray("ATDT0123 456\r"));
    QVERIFY(dialog.CommPortDrv->PortOpen());

    // Com2 chosen while the port is open: the first line goes over the open port and closes it, the others
    // still go to COM1.
    showModemDialog(program);
    QCOMPARE(dialog.ComPort->currentIndex(), 0);
    QTest::keyClick(dialog.ComPort, Qt::Key_Down);
    QCOMPARE(dialog.ComPort->currentText(), QStringLiteral("Com2"));
    QTest::mouseClick(dialog.OKbtn, Qt::LeftButton);
    COMPARE_RECEIVED(com1, defaultInitLines);
    QCOMPARE(com2.readFor(100), QByteArray());
    QCOMPARE(dialog.CommPortDrv->ComPort(), CommPort::pnCOM1);
    QVERIFY(!dialog.CommPortDrv->PortOpen());
    // Redial stays on, with nothing to listen to.
    QVERIFY(program.button("RetryBtn")->isChecked());

    // The next close, made while the port is closed, takes the number.
    showModemDialog(program);
    QTest::mouseClick(dialog.OKbtn, Qt::LeftButton);
    COMPARE_RECEIVED(com2, defaultInitLines);
    QCOMPARE(com1.readFor(100), QByteArray());
    QCOMPARE(dialog.CommPortDrv->ComPort(), CommPort::pnCOM2);
    QVERIFY(dialogs.messages().isEmpty());
}

void TestModemSetup::storedIndexesChooseThePortAndSpeed_data() {
    QTest::addColumn<std::string>("modemKeys");
    QTest::addColumn<int>("comIndex");
    QTest::addColumn<int>("baudIndex");
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("speed");
    QTest::newRow("missing keys") << std::string() << 0 << 0 << 1 << int(B1200);
    QTest::newRow("Com1 2400") << std::string("Com=0\r\nBaud=1\r\n") << 0 << 1 << 1 << int(B2400);
    QTest::newRow("Com1 9600") << std::string("Com=0\r\nBaud=2\r\n") << 0 << 2 << 1 << int(B9600);
    QTest::newRow("Com2 1200") << std::string("Com=1\r\nBaud=0\r\n") << 1 << 0 << 2 << int(B1200);
    // Out of the lists: no selection, so the port keeps COM1 and the speed it starts with.
    QTest::newRow("past the ends") << std::string("Com=4\r\nBaud=3\r\n") << -1 << -1 << 1 << int(B9600);
    QTest::newRow("minus one") << std::string("Com=-1\r\nBaud=-1\r\n") << -1 << -1 << 1 << int(B9600);
}

void TestModemSetup::storedIndexesChooseThePortAndSpeed() {
    QFETCH(std::string, modemKeys);
    QFETCH(int, comIndex);
    QFETCH(int, baudIndex);
    QFETCH(int, device);
    QFETCH(int, speed);

    ModemLine com1;
    ModemLine com2;
    QVERIFY(com1.isValid() && com2.isValid());
    ScriptedDialogs dialogs;
    RunningProgram program =
        startProgram(phoneList, modemSettings(com1.slavePath(), "Enabled=1\r\n" + modemKeys, com2.slavePath()));
    TModemDlg& dialog = program.modemDialog();

    QCOMPARE(dialog.ComPort->currentIndex(), comIndex);
    QCOMPARE(dialog.BaudRate->currentIndex(), baudIndex);
    PtyPair& used = device == 1 ? com1 : com2;
    PtyPair& unused = device == 1 ? com2 : com1;
    COMPARE_RECEIVED(used, defaultInitLines);
    QCOMPARE(unused.readFor(100), QByteArray());
    // The line settings are seen while redial keeps the port open.
    program.click("RetryBtn");
    COMPARE_RECEIVED(used, QByteArray("ATDT0123 456\r"));
    QVERIFY(dialog.CommPortDrv->PortOpen());
    const termios line = used.lineSettings();
    QCOMPARE(int(cfgetospeed(&line)), speed);
    QVERIFY(dialogs.messages().isEmpty());

    // An unselected list is written back as -1.
    program.closeMainWindow();
    const IniFile ini(program.folder().settingsPath().toStdString());
    QCOMPARE(ini.ReadString("Modem", "Com", "?"), std::to_string(comIndex));
    QCOMPARE(ini.ReadString("Modem", "Baud", "?"), std::to_string(baudIndex));
}

void TestModemSetup::dialogControls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::newRow("ModemEnable") << "ModemEnable"
                                 << "QCheckBox" << QRect(24, 24, 257, 17) << "Enable Modem    ";
    QTest::newRow("InitOpt") << "InitOpt"
                             << "QCheckBox" << QRect(24, 56, 257, 17) << "Initialise modem only at program start";
    QTest::newRow("PhoneCol") << "PhoneCol"
                              << "QComboBox" << QRect(120, 88, 161, 21) << "Name|Phone";
    QTest::newRow("ComPort") << "ComPort"
                             << "QComboBox" << QRect(120, 128, 161, 21) << "Com1|Com2|Com3|Com4";
    QTest::newRow("BaudRate") << "BaudRate"
                              << "QComboBox" << QRect(120, 168, 161, 21) << "1200|2400|9600";
    QTest::newRow("InitBox") << "InitBox"
                             << "QLineEdit" << QRect(120, 216, 161, 20) << "C0";
    QTest::newRow("DialSBox") << "DialSBox"
                              << "QLineEdit" << QRect(120, 256, 161, 20) << "DT";
    QTest::newRow("CModeBox") << "CModeBox"
                              << "QLineEdit" << QRect(120, 296, 161, 20) << ";";
    QTest::newRow("DialEBox") << "DialEBox"
                              << "QLineEdit" << QRect(120, 336, 161, 20) << "H0";
    QTest::newRow("PrefixBox") << "PrefixBox"
                               << "QLineEdit" << QRect(120, 376, 161, 20) << "";
    QTest::newRow("OKbtn") << "OKbtn"
                           << "QPushButton" << QRect(112, 432, 89, 33) << "OK";
    QTest::newRow("Bevel1") << "Bevel1"
                            << "QFrame" << QRect(8, 8, 289, 409) << "";
    QTest::newRow("Label6") << "Label6"
                            << "QLabel" << QRect(24, 88, 0, 0) << "Phone Column";
    QTest::newRow("Label2") << "Label2"
                            << "QLabel" << QRect(24, 128, 0, 0) << "Com port";
    QTest::newRow("Label1") << "Label1"
                            << "QLabel" << QRect(24, 168, 0, 0) << "Baud Rate";
    QTest::newRow("Label3") << "Label3"
                            << "QLabel" << QRect(24, 216, 0, 0) << "Initialise";
    QTest::newRow("Label4") << "Label4"
                            << "QLabel" << QRect(24, 256, 0, 0) << "Dial";
    QTest::newRow("Label7") << "Label7"
                            << "QLabel" << QRect(24, 296, 0, 0) << "Command Mode";
    QTest::newRow("Label5") << "Label5"
                            << "QLabel" << QRect(24, 336, 0, 0) << "Hang up";
    QTest::newRow("Label8") << "Label8"
                            << "QLabel" << QRect(24, 376, 0, 0) << "Prefix for 0...";
}

// Started without a settings file, the dialog shows its designed texts.
void TestModemSetup::dialogControls() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, place);
    QFETCH(QString, text);

    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(phoneList);
    TModemDlg& dialog = program.modemDialog();

    auto* control = dialog.findChild<QWidget*>(name);
    QVERIFY(control);
    QVERIFY(control->inherits(kind.toLatin1().constData()));
    // The designed place, in dialog units of the font the dialog is shown in.
    const DialogUnits units(dialog.font(), DialogUnits::MsSansSerif);
    if (place.isEmpty())
        QCOMPARE(control->pos(), units.point(place.left(), place.top())); // a label is as wide as its text
    else
        QCOMPARE(control->geometry(), units.rect(place));
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        QCOMPARE(box->text(), text);
        // The caption stands to the left of the box.
        QCOMPARE(box->layoutDirection(), Qt::RightToLeft);
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        QCOMPARE(items.join('|'), text);
        // Choose only, no typing.
        QVERIFY(!list->isEditable());
    } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
        QCOMPARE(field->text(), text);
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), text);
        QVERIFY(button->isDefault());
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        QCOMPARE(label->text(), text);
    }
}

void TestModemSetup::dialogWindow() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(phoneList);
    TModemDlg& dialog = program.modemDialog();

    // Created hidden; the designed check marks and selections.
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.ModemEnable->isChecked());
    QVERIFY(dialog.InitOpt->isChecked());
    QCOMPARE(dialog.PhoneCol->currentText(), QStringLiteral("Phone"));
    QCOMPARE(dialog.ComPort->currentIndex(), 0);
    QCOMPARE(dialog.BaudRate->currentIndex(), 0);
    QCOMPARE(commandStates(program), allCommands(false));

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Modem Setup"));
    const DialogUnits units(dialog.font(), DialogUnits::MsSansSerif);
    QCOMPARE(dialog.minimumSize(), units.size(312, 478));
    QCOMPARE(dialog.maximumSize(), units.size(312, 478));
    QCOMPARE(dialog.font().family(), QStringLiteral("MS Sans Serif"));
    // The designed size, or the desktop's when that is larger.
    QCOMPARE(dialog.font().pixelSize(), std::max(11, desktopFontPixels()));
    QVERIFY(dialog.font().bold());
    // No Cancel button: OK is the only way out besides the close box and Escape; "Port…" and "Dialling rules…" open
    // windows of their own.
    QStringList buttons;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        buttons << button->objectName();
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"OKbtn", "PortBtn", "RulesBtn"}));

    // Modeless: the main window stays usable while the dialog is shown.
    showModemDialog(program);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    const QRect screen = dialog.screen()->availableGeometry();
    QVERIFY2(qAbs(dialog.frameGeometry().center().x() - screen.center().x()) <= 1 &&
                 qAbs(dialog.frameGeometry().center().y() - screen.center().y()) <= 1,
             "the dialog is centred on the screen");
    // Shown again while open, it stays open.
    program.trigger("Modem");
    QVERIFY(dialog.isVisible());
    dialog.close();
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialogs.messages().isEmpty());
}

void TestModemSetup::portsWrittenBackAtClose_data() {
    QTest::addColumn<std::string>("ports");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("no Ports section") << std::string()
                                      << QStringList{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
    QTest::newRow("COM1 and COM3 set") << std::string("[Ports]\r\nCOM1=/dev/ttyACM0\r\ncom3 = /dev/ttyUSB7\r\n")
                                       << QStringList{"/dev/ttyACM0", "/dev/ttyS1", "/dev/ttyUSB7", "/dev/ttyS3"};
}

void TestModemSetup::portsWrittenBackAtClose() {
    QFETCH(std::string, ports);
    QFETCH(QStringList, written);

    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(phoneList, "; my modem\r\n" + ports);
    program.closeMainWindow();

    const IniFile ini(program.folder().settingsPath().toStdString());
    QStringList devices;
    for (const char* key : {"COM1", "COM2", "COM3", "COM4"})
        devices << QString::fromStdString(ini.ReadString("Ports", key, "?"));
    QCOMPARE(devices, written);
    QVERIFY(program.settings().rfind("; my modem\r\n", 0) == 0);
    QVERIFY(dialogs.messages().isEmpty());
}

int main(int argc, char** argv) {
    if (PortHolder::isHolderRun(argc, argv))
        return PortHolder::runHolder(argc, argv);
    QApplication app(argc, argv);
    TestModemSetup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ModemSetup.moc"
