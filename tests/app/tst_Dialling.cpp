#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "io/CommPort.h"
#include "modemsim/SimulatedModem.h"
#include "support/DeviceOpenings.h"
#include "support/ModemLine.h"
#include "support/ModemRig.h"
#include "support/ModemTesting.h"
#include "support/PtyPair.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"
#include "widgets/StatusLine.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using dialdex::CommPort;
using dialdex::SerialLink;

namespace {

// Three entries, each with two numbers.
const std::string phoneList = "Name,Phone,Mobile\r\n"
                              "Zoe,0123 456,0777 111\r\n"
                              "Yan,555 1234,0777 222\r\n"
                              "Xia,0199 876,0777 333\r\n";

} // namespace

class TestDialling : public QObject {
    Q_OBJECT

private slots:
    void dialLine_data();
    void dialLine();
    void initialiseBeforeEveryDial();
    void bottomRowOfTheSelectionIsDialled_data();
    void bottomRowOfTheSelectionIsDialled();
    void phoneColumnNotDefined_data();
    void phoneColumnNotDefined();
    void editModeDialsNothing();
    void modemNotReadySendsNothing_data();
    void modemNotReadySendsNothing();
    void lineIsCutTo255_data();
    void lineIsCutTo255();
    void dialogTextsApplyWhileItIsOpen();
    void redialOnBusy_data();
    void redialOnBusy();
    void redialGoesOnUntilTurnedOff();
    void redialOffHangsUp_data();
    void redialOffHangsUp();
    void redialInEditModeIsArmed();
    void retryMenuMirrorsTheButton_data();
    void retryMenuMirrorsTheButton();
    void dialWhileListeningReplacesTheLine();
    void vanishingDeviceEndsListening();
    void redialUntilTheSimulatedModemConnects();
};

void TestDialling::dialLine_data() {
    QTest::addColumn<std::string>("number");
    QTest::addColumn<std::string>("prefix");
    QTest::addColumn<bool>("redial");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("0, no prefix") << std::string("0123 456") << std::string() << false
                                  << QByteArray("ATDT0123 456;H0\r");
    QTest::newRow("0, prefix 9") << std::string("0123 456") << std::string("9") << false
                                 << QByteArray("ATDT90123 456;H0\r");
    QTest::newRow("5, prefix 9") << std::string("555 1234") << std::string("9") << false
                                 << QByteArray("ATDT555 1234;H0\r");
    QTest::newRow("redial") << std::string("555 1234") << std::string() << true << QByteArray("ATDT555 1234\r");
    QTest::newRow("redial, 0, prefix 9") << std::string("0123 456") << std::string("9") << true
                                         << QByteArray("ATDT90123 456\r");
    QTest::newRow("empty number") << std::string() << std::string() << false << QByteArray("ATDT;H0\r");
    QTest::newRow("empty number, prefix 9") << std::string() << std::string("9") << false << QByteArray("ATDT;H0\r");
    QTest::newRow("blank before the 0") << std::string(" 0123") << std::string("9") << false
                                        << QByteArray("ATDT 0123;H0\r");
    QTest::newRow("punctuation kept") << std::string("(0123) 456-78") << std::string("9") << false
                                      << QByteArray("ATDT(0123) 456-78;H0\r");
    QTest::newRow("dial modifiers, prefix 9W")
        << std::string("0W123,,4") << std::string("9W") << false << QByteArray("ATDT9W0W123,,4;H0\r");
}

void TestDialling::dialLine() {
    QFETCH(std::string, number);
    QFETCH(std::string, prefix);
    QFETCH(bool, redial);
    QFETCH(QByteArray, line);

    // The number in quotes keeps its commas and blanks.
    ModemRig rig("Prefix=" + prefix + "\r\n", "Name,Phone\r\nZoe,\"" + number + "\"\r\nYan,1\r\n");
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    QCOMPARE(rig.program().cellText(1, 1), QString::fromStdString(number));
    rig.program().clickCell(0, 1);

    QTest::mouseClick(redial ? rig.program().button("RetryBtn") : rig.program().button("TelBtn"), Qt::LeftButton);
    COMPARE_RECEIVED(rig.modem, line);
    QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
    // Without redial the port is closed at once; with it, it stays open to listen.
    QCOMPARE(rig.port().PortOpen(), redial);
    // What a busy answer would send again: the line without the carriage return and the hang-up texts.
    QCOMPARE(QByteArray::fromStdString(rig.form().dialCommand()), redial ? line.chopped(1) : line.chopped(4));
    QVERIFY(rig.dialogs.messages().isEmpty());
}

void TestDialling::initialiseBeforeEveryDial() {
    ModemRig rig("StartInit=0\r\n", phoneList);
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    QVERIFY(!rig.dialog().InitOpt->isChecked());
    rig.program().clickCell(0, 1);
    DeviceOpenings openings(rig.modem.slavePath());
    QVERIFY(openings.isValid());

    rig.program().click("TelBtn");
    COMPARE_RECEIVED(rig.modem, defaultInitLines + "ATDT0123 456;H0\r");
    QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
    // Five lines, each in its own opening of the port.
    QCOMPARE(openings.take(),
             (QStringList{"open", "close", "open", "close", "open", "close", "open", "close", "open", "close"}));

    // The menu item dials the same way; with redial the last opening stays open.
    rig.program().trigger("Dial");
    COMPARE_RECEIVED(rig.modem, defaultInitLines + "ATDT0123 456;H0\r");
    rig.program().click("RetryBtn");
    COMPARE_RECEIVED(rig.modem, defaultInitLines + "ATDT0123 456\r");
    QVERIFY(rig.port().PortOpen());
    QCOMPARE(openings.take().size(), 10 + 9);
    QVERIFY(rig.dialogs.messages().isEmpty());
}

void TestDialling::bottomRowOfTheSelectionIsDialled_data() {
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("shiftClicked");
    QTest::addColumn<std::string>("column");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("rows 1 to 3") << QPoint(0, 1) << QPoint(0, 3) << std::string("Phone")
                                 << QByteArray("ATDT0199 876;H0\r");
    QTest::newRow("rows 3 up to 1") << QPoint(0, 3) << QPoint(0, 1) << std::string("Phone")
                                    << QByteArray("ATDT0199 876;H0\r");
    QTest::newRow("rows 1 to 2 across columns")
        << QPoint(2, 1) << QPoint(0, 2) << std::string("Phone") << QByteArray("ATDT555 1234;H0\r");
    QTest::newRow("one row, other column")
        << QPoint(1, 2) << QPoint(1, 2) << std::string("Mobile") << QByteArray("ATDT0777 222;H0\r");
}

void TestDialling::bottomRowOfTheSelectionIsDialled() {
    QFETCH(QPoint, first);
    QFETCH(QPoint, shiftClicked);
    QFETCH(std::string, column);
    QFETCH(QByteArray, line);

    ModemRig rig("Column=" + column + "\r\n", phoneList);
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    rig.program().clickCell(first.x(), first.y());
    rig.program().clickCell(shiftClicked.x(), shiftClicked.y(), Qt::LeftButton, Qt::ShiftModifier);
    rig.program().click("TelBtn");
    COMPARE_RECEIVED(rig.modem, line);
    QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
}

void TestDialling::phoneColumnNotDefined_data() {
    QTest::addColumn<bool>("initOpt");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("initialise at start only") << true << QByteArray();
    // The initialisation runs before the column is looked at.
    QTest::newRow("initialise before dialling") << false << defaultInitLines;
}

void TestDialling::phoneColumnNotDefined() {
    QFETCH(bool, initOpt);
    QFETCH(QByteArray, sent);

    ModemRig rig(std::string("Column=Telephone\r\nStartInit=") + (initOpt ? "1" : "0") + "\r\n", phoneList);
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    QCOMPARE(rig.dialog().PhoneCol->currentIndex(), -1);

    rig.program().click("TelBtn");
    QTRY_COMPARE(rig.dialogs.messages().size(), 1);
    const MessageRequest error = rig.dialogs.messages().first();
    QCOMPARE(error.caption, QStringLiteral("Error"));
    QCOMPARE(error.text, QStringLiteral("Phone number column not defined"));
    QCOMPARE(error.icon, MessageIcon::Stop);
    QCOMPARE(error.buttons, MessageButtons::Ok);
    QCOMPARE(rig.modem.readFor(QuietMs), sent);
    QVERIFY(rig.form().dialCommand().empty());

    // A column chosen in the open dialog is used by the next dial.
    rig.program().trigger("Modem");
    QTest::keyClicks(rig.dialog().PhoneCol, "Mob");
    QCOMPARE(rig.dialog().PhoneCol->currentText(), QStringLiteral("Mobile"));
    rig.program().clickCell(0, 1);
    rig.program().click("TelBtn");
    COMPARE_RECEIVED(rig.modem, sent + "ATDT0777 111;H0\r");
    QCOMPARE(rig.dialogs.messages().size(), 1);
}

void TestDialling::editModeDialsNothing() {
    // Not even the initialisation that would come first.
    ModemRig rig("StartInit=0\r\n", phoneList);
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    DeviceOpenings openings(rig.modem.slavePath());
    rig.program().click("EditBtn");
    QVERIFY(rig.program().button("EditBtn")->isChecked());

    rig.program().click("TelBtn");
    rig.program().trigger("Dial");
    QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
    QCOMPARE(openings.take(), QStringList());
    QVERIFY(rig.dialogs.messages().isEmpty());

    rig.program().click("EditBtn");
    rig.program().clickCell(0, 2);
    rig.program().click("TelBtn");
    COMPARE_RECEIVED(rig.modem, defaultInitLines + "ATDT555 1234;H0\r");
}

void TestDialling::modemNotReadySendsNothing_data() {
    QTest::addColumn<bool>("initOpt");
    QTest::newRow("initialise at start only") << true;
    QTest::newRow("initialise before dialling") << false;
}

// COM1 is a link that names no device at start, so the start-up initialisation fails; then the device appears.
void TestDialling::modemNotReadySendsNothing() {
    QFETCH(bool, initOpt);

    ScratchFolder devices;
    const QString link = devices.deviceLinkPath();
    ModemRig rig(std::string("StartInit=") + (initOpt ? "1" : "0") + "\r\n", phoneList, link);
    PtyPair& modem = rig.modem;
    QVERIFY(modem.isValid());
    QVERIFY(rig.start(QByteArray()));
    QCOMPARE(rig.dialogs.texts(), QStringList{portWarning(link, NoDevice)});
    QVERIFY(!rig.dialog().ModemReady());

    // Still no device: only a new initialisation warns again, once.
    rig.program().click("TelBtn");
    QCOMPARE(rig.dialogs.messages().size(), initOpt ? 1 : 2);
    QCOMPARE(rig.dialogs.messages().last().caption, QStringLiteral("Warning"));

    QVERIFY(QFile::link(modem.slavePath(), link));
    rig.program().clickCell(0, 1);
    rig.program().click("TelBtn");
    rig.program().click("RetryBtn");
    if (initOpt) {
        // The failed start-up initialisation still counts: nothing is sent and nothing more is said, and redial
        // stays on without a port to listen on.
        QCOMPARE(modem.readFor(QuietMs), QByteArray());
        QVERIFY(!rig.dialog().ModemReady());
        QVERIFY(!rig.port().PortOpen());
        QVERIFY(rig.program().button("RetryBtn")->isChecked());
    } else {
        COMPARE_RECEIVED(modem, defaultInitLines + "ATDT0123 456;H0\r" + defaultInitLines + "ATDT0123 456\r");
        QVERIFY(rig.dialog().ModemReady());
        QVERIFY(rig.port().PortOpen());
    }
    QCOMPARE(rig.dialogs.messages().size(), initOpt ? 1 : 2);
}

void TestDialling::lineIsCutTo255_data() {
    QTest::addColumn<int>("digits");
    QTest::addColumn<bool>("redial");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("254 and the carriage return") << 247 << false << "ATDT" + QByteArray(247, '5') + ";H0\r";
    QTest::newRow("255, no carriage return") << 248 << false << "ATDT" + QByteArray(248, '5') + ";H0";
    QTest::newRow("cut in the hang-up text") << 250 << false << "ATDT" + QByteArray(250, '5') + ";";
    QTest::newRow("cut in the number") << 255 << false << "ATDT" + QByteArray(251, '5');
    QTest::newRow("redial, 254 and the carriage return") << 250 << true << "ATDT" + QByteArray(250, '5') + "\r";
    QTest::newRow("redial, 255") << 251 << true << "ATDT" + QByteArray(251, '5');
}

void TestDialling::lineIsCutTo255() {
    QFETCH(int, digits);
    QFETCH(bool, redial);
    QFETCH(QByteArray, line);

    ModemRig rig({}, "Name,Phone\r\nZoe," + std::string(static_cast<size_t>(digits), '5') + "\r\n");
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    rig.program().clickCell(0, 1);
    QTest::mouseClick(redial ? rig.program().button("RetryBtn") : rig.program().button("TelBtn"), Qt::LeftButton);
    COMPARE_RECEIVED(rig.modem, line);
    QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
    if (redial) {
        // What a busy answer sends again is the same cut line.
        QVERIFY(rig.modem.write("\r\nBUSY\r\n"));
        COMPARE_RECEIVED(rig.modem, line);
    }
}

void TestDialling::dialogTextsApplyWhileItIsOpen() {
    ModemRig rig({}, phoneList);
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    TModemDlg& dialog = rig.dialog();
    rig.program().trigger("Modem");
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto retype = [](QLineEdit* field, const char* text) {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    };
    retype(dialog.DialSBox, "DP");
    retype(dialog.PrefixBox, "0,");
    retype(dialog.CModeBox, "");
    retype(dialog.DialEBox, "H1");

    rig.program().clickCell(0, 1);
    rig.program().click("TelBtn");
    COMPARE_RECEIVED(rig.modem, "ATDP0,0123 456H1\r");
    QVERIFY(dialog.isVisible());
    rig.program().click("RetryBtn");
    COMPARE_RECEIVED(rig.modem, "ATDP0,0123 456\r");
    rig.program().click("RetryBtn");
    COMPARE_RECEIVED(rig.modem, "ATH1\r");
    QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
}

void TestDialling::redialOnBusy_data() {
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<int>("redials");
    QTest::newRow("BUSY framed by CR LF") << QList<QByteArray>{"\r\nBUSY\r\n"} << 1;
    QTest::newRow("two BUSY in one chunk") << QList<QByteArray>{"\r\nBUSY\r\n\r\nBUSY\r\n"} << 1;
    // Only a whole line of the answer is a result code.
    QTest::newRow("BUSY inside other text") << QList<QByteArray>{"xxBUSYxx"} << 0;
    QTest::newRow("BUSY after a NUL") << QList<QByteArray>{QByteArray("\0\r\nBUSY", 7)} << 1;
    QTest::newRow("BUSY in two chunks") << QList<QByteArray>{"\r\nBUSY\r\n", "\r\nBUSY\r\n"} << 2;
    QTest::newRow("BU and SY in two polls") << QList<QByteArray>{"\r\nBU", "SY\r\n"} << 0;
    QTest::newRow("lower-case busy") << QList<QByteArray>{"\r\nbusy\r\n"} << 0;
    QTest::newRow("Busy") << QList<QByteArray>{"\r\nBusy\r\n"} << 0;
    QTest::newRow("NO CARRIER") << QList<QByteArray>{"\r\nNO CARRIER\r\n"} << 0;
    QTest::newRow("OK and CONNECT") << QList<QByteArray>{"\r\nOK\r\n", "\r\nCONNECT 2400\r\n"} << 0;
}

void TestDialling::redialOnBusy() {
    QFETCH(QList<QByteArray>, answers);
    QFETCH(int, redials);

    ModemRig rig({}, phoneList);
    // Every chunk the program reads is one of the test's own: no modem answers besides.
    rig.modem.attach(nullptr);
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    rig.program().clickCell(0, 2);
    rig.program().click("RetryBtn");
    COMPARE_RECEIVED(rig.modem, "ATDT555 1234\r");
    QVERIFY(rig.port().PortOpen());

    QSignalSpy chunks(&rig.port(), &CommPort::OnReceiveData);
    for (const QByteArray& answer : answers) {
        const int before = static_cast<int>(chunks.size());
        QVERIFY(rig.modem.write(answer));
        // Each answer is handed over by a poll of its own.
        QTRY_COMPARE(chunks.size(), before + 1);
        QCOMPARE(chunks.last().first().toByteArray(), answer);
    }
    QByteArray again;
    for (int i = 0; i < redials; ++i)
        again += "ATDT555 1234\r";
    QCOMPARE(rig.modem.readFor(QuietMs), again);
    QVERIFY(rig.port().PortOpen());
    QVERIFY(rig.program().button("RetryBtn")->isChecked());
}

void TestDialling::redialGoesOnUntilTurnedOff() {
    ModemRig rig({}, phoneList);
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    rig.program().clickCell(0, 1);
    rig.program().click("RetryBtn");
    COMPARE_RECEIVED(rig.modem, "ATDT0123 456\r");
    // No limit on the attempts.
    for (int attempt = 0; attempt < 5; ++attempt) {
        QVERIFY(rig.modem.write("\r\nBUSY\r\n"));
        COMPARE_RECEIVED(rig.modem, "ATDT0123 456\r");
    }
    rig.program().click("RetryBtn");
    COMPARE_RECEIVED(rig.modem, ";ATH0\r");
    QVERIFY(!rig.port().PortOpen());
    // Closed: a late answer is never seen, not even when the port opens again.
    QVERIFY(rig.modem.write("\r\nBUSY\r\n"));
    QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
    rig.program().click("RetryBtn");
    COMPARE_RECEIVED(rig.modem, "ATDT0123 456\r");
    QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
    QVERIFY(rig.dialogs.messages().isEmpty());
}

void TestDialling::redialOffHangsUp_data() {
    QTest::addColumn<std::string>("modemKeys");
    QTest::addColumn<QByteArray>("hangUp");
    QTest::newRow("default texts") << std::string() << QByteArray(";ATH0\r");
    QTest::newRow("own texts") << std::string("CommandMode=;;\r\nEnd=H1\r\n") << QByteArray(";;ATH1\r");
}

void TestDialling::redialOffHangsUp() {
    QFETCH(std::string, modemKeys);
    QFETCH(QByteArray, hangUp);

    ModemRig rig(modemKeys, phoneList);
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    rig.program().clickCell(0, 1);
    rig.program().click("RetryBtn");
    COMPARE_RECEIVED(rig.modem, "ATDT0123 456\r");
    QVERIFY(rig.port().PortOpen());

    rig.program().click("RetryBtn");
    QVERIFY(!rig.program().button("RetryBtn")->isChecked());
    COMPARE_RECEIVED(rig.modem, hangUp);
    QVERIFY(!rig.port().PortOpen());
    QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
}

void TestDialling::redialInEditModeIsArmed() {
    ModemRig rig({}, phoneList);
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    rig.program().click("EditBtn");
    rig.program().click("RetryBtn");
    QVERIFY(rig.program().button("RetryBtn")->isChecked());
    QVERIFY(rig.program().menuItem("RetryOn1")->isChecked());
    QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
    QVERIFY(!rig.port().PortOpen());
    rig.program().click("EditBtn");

    // Armed: the next dial listens.
    rig.program().clickCell(0, 1);
    rig.program().click("TelBtn");
    COMPARE_RECEIVED(rig.modem, "ATDT0123 456\r");
    QVERIFY(rig.port().PortOpen());
    QVERIFY(rig.modem.write("\r\nBUSY\r\n"));
    COMPARE_RECEIVED(rig.modem, "ATDT0123 456\r");

    // Armed again, then off: with the port closed nothing is sent.
    rig.program().click("EditBtn");
    rig.program().click("RetryBtn");
    COMPARE_RECEIVED(rig.modem, ";ATH0\r");
    rig.program().click("RetryBtn");
    QVERIFY(rig.program().button("RetryBtn")->isChecked());
    QVERIFY(!rig.port().PortOpen());
    rig.program().click("EditBtn");
    rig.program().click("RetryBtn");
    QVERIFY(!rig.program().button("RetryBtn")->isChecked());
    QVERIFY(!rig.program().menuItem("RetryOn1")->isChecked());
    QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
    QVERIFY(rig.dialogs.messages().isEmpty());
}

void TestDialling::retryMenuMirrorsTheButton_data() {
    QTest::addColumn<bool>("onByMenu");
    QTest::addColumn<bool>("offByMenu");
    QTest::newRow("button, button") << false << false;
    QTest::newRow("menu, menu") << true << true;
    QTest::newRow("button, menu") << false << true;
    QTest::newRow("menu, button") << true << false;
}

void TestDialling::retryMenuMirrorsTheButton() {
    QFETCH(bool, onByMenu);
    QFETCH(bool, offByMenu);

    ModemRig rig({}, phoneList);
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    QVERIFY(rig.program().button("RetryBtn")->isCheckable());
    QVERIFY(rig.program().menuItem("RetryOn1")->isCheckable());
    QVERIFY(!rig.program().menuItem("RetryOn1")->isChecked());
    rig.program().clickCell(0, 1);

    const auto toggle = [&](bool byMenu) {
        if (byMenu)
            rig.program().trigger("RetryOn1");
        else
            rig.program().click("RetryBtn");
    };
    toggle(onByMenu);
    QVERIFY(rig.program().button("RetryBtn")->isChecked());
    QVERIFY(rig.program().menuItem("RetryOn1")->isChecked());
    COMPARE_RECEIVED(rig.modem, "ATDT0123 456\r");
    QVERIFY(rig.port().PortOpen());

    toggle(offByMenu);
    QVERIFY(!rig.program().button("RetryBtn")->isChecked());
    QVERIFY(!rig.program().menuItem("RetryOn1")->isChecked());
    COMPARE_RECEIVED(rig.modem, ";ATH0\r");
    QVERIFY(!rig.port().PortOpen());
    QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
}

void TestDialling::dialWhileListeningReplacesTheLine() {
    ModemRig rig({}, phoneList);
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    rig.program().clickCell(0, 1);
    rig.program().click("RetryBtn");
    COMPARE_RECEIVED(rig.modem, "ATDT0123 456\r");

    rig.program().clickCell(0, 2);
    rig.program().click("TelBtn");
    COMPARE_RECEIVED(rig.modem, "ATDT555 1234\r");
    QVERIFY(rig.port().PortOpen());
    QVERIFY(rig.modem.write("\r\nBUSY\r\n"));
    COMPARE_RECEIVED(rig.modem, "ATDT555 1234\r");
    QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
}

// COM1 is a link to the device, so the device can vanish and a new one take its name.
void TestDialling::vanishingDeviceEndsListening() {
    ScratchFolder devices;
    const QString link = devices.deviceLinkPath();
    ModemRig rig({}, phoneList, link);
    PtyPair& first = rig.modem;
    QVERIFY(first.isValid());
    QVERIFY(QFile::link(first.slavePath(), link));
    rig.program().start();
    rig.port().SetComPortPollingDelay(PollMs);
    COMPARE_RECEIVED(first, defaultInitLines);
    rig.program().clickCell(0, 1);
    rig.program().click("RetryBtn");
    COMPARE_RECEIVED(first, "ATDT0123 456\r");
    QVERIFY(rig.port().PortOpen());

    first.closeMaster();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.port().PortOpen(), 5000);
    const qint64 cpuBefore = cpuMs();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(500);
    const qint64 cpuUsed = cpuMs() - cpuBefore;
    QVERIFY2(cpuUsed < wall.elapsed() / 4, qPrintable(QString("%1 ms of CPU while idle").arg(cpuUsed)));
    // Redial is let go of, as the user's click would, and the status line says why; no box waits for an answer.
    QVERIFY(!rig.program().button("RetryBtn")->isChecked());
    QVERIFY(!rig.program().menuItem("RetryOn1")->isChecked());
    QVERIFY(!rig.port().PortOpen());
    QVERIFY(rig.dialogs.messages().isEmpty());
    QCOMPARE(rig.program().find<StatusLine>("StatusBar")->message(), "The modem on " + link + " is gone");

    // The device is back under its name: the next dial listens on it.
    ModemLine second;
    QVERIFY(second.isValid());
    QVERIFY(QFile::remove(link));
    QVERIFY(QFile::link(second.slavePath(), link));
    rig.program().click("RetryBtn");
    COMPARE_RECEIVED(second, "ATDT0123 456\r");
    QVERIFY(rig.port().PortOpen());
    QVERIFY(second.write("\r\nBUSY\r\n"));
    COMPARE_RECEIVED(second, "ATDT0123 456\r");
    rig.program().click("RetryBtn");
    COMPARE_RECEIVED(second, ";ATH0\r");
    QVERIFY(rig.dialogs.messages().isEmpty());
}

// The simulated modem that users try the program with: busy twice, then the call connects. The modem echoes, so
// each chunk holds the dial line as well as the answer; only "BUSY" in it dials again.
void TestDialling::redialUntilTheSimulatedModemConnects() {
    ModemRig rig({}, phoneList);
    QVERIFY(rig.modem.isValid());
    QVERIFY(rig.start());
    SimulatedModem& hayes = rig.modem.hayes;
    hayes.setBusyCount(2);
    const auto linesHeard = [&] {
        QStringList lines;
        for (const std::string& line : hayes.lines())
            lines << QString::fromStdString(line);
        return lines;
    };
    const QStringList startUp{"AT", "AT", "ATZ", "ATC0"};
    QCOMPARE(linesHeard(), startUp);
    QSignalSpy chunks(&rig.port(), &CommPort::OnReceiveData);

    rig.program().clickCell(0, 2);
    rig.program().click("RetryBtn");
    QCOMPARE(rig.modem.readFor(20 * PollMs), QByteArray("ATDT555 1234\rATDT555 1234\rATDT555 1234\r"));
    QCOMPARE(linesHeard(), startUp + QStringList({"ATDT555 1234", "ATDT555 1234", "ATDT555 1234"}));
    QVERIFY(hayes.callUp());
    QByteArray heard;
    for (const QList<QVariant>& chunk : chunks)
        heard += chunk.first().toByteArray();
    QCOMPARE(heard, QByteArray("ATDT555 1234\r\r\nBUSY\r\nATDT555 1234\r\r\nBUSY\r\nATDT555 1234\r\r\nCONNECT\r\n"));
    QVERIFY(rig.port().PortOpen());

    rig.program().click("RetryBtn");
    COMPARE_RECEIVED(rig.modem, ";ATH0\r");
    QCOMPARE(rig.modem.readFor(QuietMs), QByteArray());
    QCOMPARE(linesHeard(), startUp + QStringList({"ATDT555 1234", "ATDT555 1234", "ATDT555 1234", ";ATH0"}));
    QVERIFY(!hayes.callUp());
    QVERIFY(!rig.port().PortOpen());
    QVERIFY(rig.dialogs.messages().isEmpty());
}

QTEST_MAIN(TestDialling)

#include "tst_Dialling.moc"
