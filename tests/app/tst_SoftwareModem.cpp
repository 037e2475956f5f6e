#include "app/Form1.h"
#include "app/KeyPad.h"
#include "app/ModemDlg.h"
#include "io/SerialLink.h"
#include "support/Iax2Peer.h"
#include "support/LineTap.h"
#include "support/ModemTesting.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"
#include "support/SoftwareModem.h"

#include "widgets/StatusLine.h"
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <QtTest>

#include <memory>

namespace {

constexpr int PollMs = 50;
// iaxmodem answers within a few hundred milliseconds; this leaves room for a loaded machine.
constexpr int AnswerMs = 15000;

// The program with COM1 on Debian's iaxmodem, which places its calls through an IAX2 peer of our own. A tap in
// front of the modem's device shows what went each way: the program closes the port after most lines, so their
// answers never reach it.
class SoftwareModemRig {
public:
    SoftwareModemRig() : m_modem(m_peer.port()) {}

    // Starts the modem and then the program; false, with the reason in why, when the modem does not come up.
    bool start(QString& why) {
        if (!m_peer.isValid()) {
            why = "no UDP port on 127.0.0.1 for the IAX2 peer";
            return false;
        }
        if (!m_modem.start(why))
            return false;
        m_tap = std::make_unique<LineTap>(m_modem.devicePath());
        if (!m_tap->isValid()) {
            why = "the modem's device cannot be opened";
            return false;
        }
        m_program.writePhoneList("Name,Phone\r\nZoe,5551234\r\n");
        m_program.writeSettings(modemSettings(m_tap->slavePath()));
        m_program.start();
        m_program.modemDialog().CommPortDrv->SetComPortPollingDelay(PollMs);
        return true;
    }

    RunningProgram& program() { return m_program; }
    TForm1& form() { return m_program.form(); }
    Iax2Peer& peer() { return m_peer; }
    LineTap& tap() { return *m_tap; }
    ScriptedDialogs dialogs;

private:
    Iax2Peer m_peer;
    SoftwareModem m_modem;
    std::unique_ptr<LineTap> m_tap;
    RunningProgram m_program;
};

const QByteArray Ok("\r\nOK\r\n");

// What the modem said with its OK results taken out: the echo of what it was sent, and any other result.
QByteArray withoutOk(QByteArray answers) {
    return answers.replace(Ok, QByteArray());
}

// The start-up lines have all been answered.
bool startedUp(const LineTap& tap) {
    return tap.fromModem().count(Ok) == 4;
}

QStringList numbersCalled(const Iax2Peer& peer) {
    QStringList numbers;
    for (const Iax2Peer::Call& call : peer.calls())
        numbers << call.number;
    return numbers;
}

} // namespace

class TestSoftwareModem : public QObject {
    Q_OBJECT

private slots:
    void init();
    void startUpLinesGetOk();
    void keypadLineIsAccepted();
    void redialResendsOnBusy();
    void statusLineFollowsTheSoftwareModem();
};

void TestSoftwareModem::init() {
    const QString missing = SoftwareModem::missing();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
}

// Each line is echoed and gets OK, and nothing more follows: no line comes back to the modem as a new command.
// The lines go out one right after the other, so the echo of a later one may come before the OK of an earlier.
void TestSoftwareModem::startUpLinesGetOk() {
    SoftwareModemRig rig;
    QString why;
    QVERIFY2(rig.start(why), qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(startedUp(rig.tap()), AnswerMs);
    QTest::qWait(1000);
    QCOMPARE(rig.tap().fromModem().count(Ok), 4);
    QCOMPARE(withoutOk(rig.tap().fromModem()), defaultInitLines);
    QVERIFY(rig.tap().fromModem().endsWith(Ok));
    QCOMPARE(rig.tap().fromProgram(), defaultInitLines);
    QVERIFY(rig.program().modemDialog().ModemReady());
    QVERIFY(rig.dialogs.messages().isEmpty());
    QVERIFY(rig.peer().calls().isEmpty());
}

// The keypad's line dials the digits (the modem places the call) and its close hangs up.
void TestSoftwareModem::keypadLineIsAccepted() {
    SoftwareModemRig rig;
    QString why;
    QVERIFY2(rig.start(why), qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(startedUp(rig.tap()), AnswerMs);
    rig.tap().clear();

    TKeyPad& keyPad = rig.program().program().KeyPad();
    bool called = false;
    QByteArray whileDialling;
    QTimer::singleShot(0, &keyPad, [&] {
        if (QTest::qWaitFor([&] { return keyPad.isVisible(); })) {
            QTest::keyClicks(keyPad.Keys, "123");
            QTest::keyClick(keyPad.Keys, Qt::Key_Return);
            called = QTest::qWaitFor([&] { return rig.peer().calls().size() == 1; }, AnswerMs);
            QTest::qWait(500);
            whileDialling = rig.tap().fromModem();
        }
        keyPad.close();
    });
    rig.program().click("KeyPadBtn");
    QVERIFY2(called, "the modem placed no call");
    QCOMPARE(numbersCalled(rig.peer()), QStringList{"123"});
    // Echoed, not refused; the result comes when the far end answers, which it does not.
    QCOMPARE(whileDialling, QByteArray("ATDT123;\r"));

    QTRY_VERIFY_WITH_TIMEOUT(rig.tap().fromModem().endsWith("ATH0\r\r\nOK\r\n"), AnswerMs);
    QCOMPARE(rig.tap().fromProgram(), QByteArray("ATDT123;\rATH0\r"));
    QTRY_VERIFY_WITH_TIMEOUT(rig.peer().calls().first().hungUp, AnswerMs);
    QVERIFY(!rig.tap().fromModem().contains("ERROR"));
}

// Busy twice: each BUSY, in the same chunk as the modem's echo of the dial line, sends the line again; the third
// call rings until redial is turned off, which hangs up.
void TestSoftwareModem::redialResendsOnBusy() {
    SoftwareModemRig rig;
    QString why;
    QVERIFY2(rig.start(why), qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(startedUp(rig.tap()), AnswerMs);
    rig.tap().clear();
    rig.peer().setBusyCount(2);

    rig.program().clickCell(0, 1);
    rig.program().click("RetryBtn");
    QTRY_COMPARE_WITH_TIMEOUT(rig.peer().calls().size(), 3, AnswerMs);
    QTest::qWait(1000);
    QCOMPARE(numbersCalled(rig.peer()), (QStringList{"5551234", "5551234", "5551234"}));
    QCOMPARE(rig.tap().fromProgram(), QByteArray("ATDT5551234\rATDT5551234\rATDT5551234\r"));
    QCOMPARE(rig.tap().fromModem(), QByteArray("ATDT5551234\r\r\nBUSY\r\nATDT5551234\r\r\nBUSY\r\nATDT5551234\r"));
    QVERIFY(rig.program().modemDialog().CommPortDrv->PortOpen());

    rig.program().click("RetryBtn");
    QTRY_VERIFY_WITH_TIMEOUT(rig.tap().fromModem().endsWith(";ATH0\r\r\nOK\r\n"), AnswerMs);
    QVERIFY(rig.tap().fromProgram().endsWith(";ATH0\r"));
    QTRY_VERIFY_WITH_TIMEOUT(rig.peer().calls().last().hungUp, AnswerMs);
    QCOMPARE(rig.peer().calls().size(), 3);
    QVERIFY(rig.dialogs.messages().isEmpty());
}

// What iaxmodem answers reaches the status line through the one answer reader: its echo of the dial line is no
// answer, each BUSY is counted, and redial goes on.
void TestSoftwareModem::statusLineFollowsTheSoftwareModem() {
    SoftwareModemRig rig;
    QString why;
    QVERIFY2(rig.start(why), qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(startedUp(rig.tap()), AnswerMs);
    rig.tap().clear();
    rig.peer().setBusyCount(2);

    rig.program().clickCell(0, 1);
    rig.program().click("RetryBtn");
    QTRY_COMPARE_WITH_TIMEOUT(rig.program().find<StatusLine>("StatusBar")->message(),
                              QStringLiteral("Busy \u2014 redial 1"), AnswerMs);
    QTRY_COMPARE_WITH_TIMEOUT(rig.program().find<StatusLine>("StatusBar")->message(),
                              QStringLiteral("Busy \u2014 redial 2"), AnswerMs);
    QTRY_COMPARE_WITH_TIMEOUT(rig.peer().calls().size(), 3, AnswerMs);
    QVERIFY(rig.program().button("RetryBtn")->isChecked());
    rig.program().click("RetryBtn");
    QTRY_VERIFY_WITH_TIMEOUT(rig.peer().calls().last().hungUp, AnswerMs);
    QVERIFY(rig.dialogs.messages().isEmpty());
}

QTEST_MAIN(TestSoftwareModem)

#include "tst_SoftwareModem.moc"
