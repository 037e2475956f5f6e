#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "io/SerialLink.h"
#include "modemsim/SimulatedModem.h"
#include "support/ModemLine.h"
#include "support/ModemTesting.h"
#include "support/RunningProgram.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedDialogs.h"
#include "widgets/GridView.h"
#include "widgets/StatusLine.h"
#include "widgets/TabStrip.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QToolButton>
#include <QtTest>

namespace {

constexpr int PollMs = 50;
constexpr int QuietMs = 6 * PollMs;

// The program on a simulated modem that answers what it is told to; polls are quick.
class AnswerRig {
public:
    explicit AnswerRig(const std::string& list = "Name,Phone\r\nAnn Example,0113 555 0160\r\n",
                       const QString& com1 = QString()) {
        program.writePhoneList(list);
        program.writeSettings(modemSettings(com1.isEmpty() ? line.slavePath() : com1) +
                              "[Dialling]\r\nDialLinksWithoutAsking=1\r\n");
    }
    bool start() {
        program.start();
        program.modemDialog().CommPortDrv->SetComPortPollingDelay(PollMs);
        return line.read(int(defaultInitLines.size())) == defaultInitLines;
    }
    TForm1& form() { return program.form(); }
    QString status() { return program.find<StatusLine>("StatusBar")->message(); }
    QString note() {
        auto* box = form().findChild<QMessageBox*>("LinkNote");
        return box && box->isVisible() ? box->text() : QString();
    }

    ModemLine line;
    ScriptedDialogs dialogs;
    RunningProgram program;
};

} // namespace

class TestModemAnswers : public QObject {
    Q_OBJECT

private slots:
    void answerThatEndsTheAttemptLetsRedialGo_data();
    void answerThatEndsTheAttemptLetsRedialGo();
    void busyRedialsAndConnectKeepsTheCall();
    void cellHoldingBusyDoesNotRedialOnItsEcho();
    void cellIsCutBeforeWhatIsNotDialled_data();
    void cellIsCutBeforeWhatIsNotDialled();
    void lostPortIsSaidAndALinkGetsTheCause();
    void statusLineIsAnnouncedAndTakesNoFocus();
};

void TestModemAnswers::answerThatEndsTheAttemptLetsRedialGo_data() {
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("said");
    using Result = SimulatedModem::Result;
    QTest::newRow("NO DIALTONE") << int(Result::NoDialtone) << "No dial tone";
    QTest::newRow("ERROR") << int(Result::Error) << "Error: the modem did not accept the dial command";
    QTest::newRow("NO ANSWER") << int(Result::NoAnswer) << "No answer";
}

// Released exactly as the user's click releases it, the hang-up line included, and the status line says why.
void TestModemAnswers::answerThatEndsTheAttemptLetsRedialGo() {
    QFETCH(int, result);
    QFETCH(QString, said);
    AnswerRig rig;
    QVERIFY(rig.line.isValid());
    QVERIFY(rig.start());
    rig.line.hayes.setAnswer(SimulatedModem::Result(result));
    rig.program.clickCell(0, 1);
    rig.program.click("RetryBtn");
    COMPARE_RECEIVED(rig.line, "ATDT0113 555 0160\r");
    QCOMPARE(rig.status(), QStringLiteral("Dialling 0113 555 0160 (Ann Example)\u2026"));
    COMPARE_RECEIVED(rig.line, ";ATH0\r");
    QTRY_COMPARE(rig.status(), said);
    QVERIFY(!rig.program.button("RetryBtn")->isChecked());
    QVERIFY(!rig.program.menuItem("RetryOn1")->isChecked());
    QVERIFY(!rig.program.modemDialog().PortOpen());
    QCOMPARE(rig.line.readFor(QuietMs), QByteArray());
    QVERIFY(rig.dialogs.messages().isEmpty());
}

void TestModemAnswers::busyRedialsAndConnectKeepsTheCall() {
    AnswerRig rig;
    QVERIFY(rig.line.isValid());
    QVERIFY(rig.start());
    rig.line.hayes.setBusyCount(2);
    rig.program.clickCell(0, 1);
    rig.program.click("RetryBtn");
    COMPARE_RECEIVED(rig.line, "ATDT0113 555 0160\r");
    COMPARE_RECEIVED(rig.line, "ATDT0113 555 0160\r");
    QTRY_COMPARE(rig.status(), QStringLiteral("Busy \u2014 redial 1"));
    COMPARE_RECEIVED(rig.line, "ATDT0113 555 0160\r");
    QTRY_COMPARE(rig.status(), QStringLiteral("Connected"));
    QCOMPARE(rig.line.readFor(QuietMs), QByteArray());
    QVERIFY(rig.program.button("RetryBtn")->isChecked());
    const QStringList history = rig.program.find<StatusLine>("StatusBar")->history();
    QCOMPARE(history.size(), 4);
    QVERIFY(history[2].endsWith(QStringLiteral("Busy \u2014 redial 2")));
    QVERIFY(rig.program.find<StatusLine>("StatusBar")->toolTip().contains(QStringLiteral("Busy \u2014 redial 1")));
}

// The modem echoes the dial line; a cell holding the word must not make that echo look like an answer.
void TestModemAnswers::cellHoldingBusyDoesNotRedialOnItsEcho() {
    AnswerRig rig("Name,Phone\r\nAnn,555 0160 BUSY\r\n");
    QVERIFY(rig.line.isValid());
    QVERIFY(rig.start());
    rig.program.clickCell(0, 1);
    rig.program.click("RetryBtn");
    COMPARE_RECEIVED(rig.line, "ATDT555 0160\r");
    // The modem connects; the echo and CONNECT come over several polls, and nothing is dialled again.
    QCOMPARE(rig.line.readFor(10 * PollMs), QByteArray());
    QTRY_COMPARE(rig.status(), QStringLiteral("Connected"));
    // An echo that holds the word, sent by the test as a modem would.
    rig.line.attach(nullptr);
    QVERIFY(rig.line.write("ATDT555 BUSY 0160\r\r\nOK\r\n"));
    QCOMPARE(rig.line.readFor(QuietMs), QByteArray());
    QVERIFY(rig.program.button("RetryBtn")->isChecked());
}

void TestModemAnswers::cellIsCutBeforeWhatIsNotDialled_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("said");
    QTest::newRow("commands after a semicolon") << "0113 555;AT&F;&W;ATS0=1" << QByteArray("ATDT0113 555;H0\r")
                                                << "Dialling 0113 555 (Ann)\u2026 ';AT&F;&W;ATS0=1' is not dialled";
    QTest::newRow("extension written out") << "0113 555 0160 ext 12" << QByteArray("ATDT0113 555 0160;H0\r")
                                           << "Dialling 0113 555 0160 (Ann)\u2026 'ext 12' is not dialled";
    QTest::newRow("ordinary number") << "0113 555 0160" << QByteArray("ATDT0113 555 0160;H0\r")
                                     << "Dialling 0113 555 0160 (Ann)\u2026";
}

void TestModemAnswers::cellIsCutBeforeWhatIsNotDialled() {
    QFETCH(QString, cell);
    QFETCH(QByteArray, line);
    QFETCH(QString, said);
    AnswerRig rig("Name,Phone\r\nAnn," + cell.toStdString() + "\r\n");
    QVERIFY(rig.line.isValid());
    QVERIFY(rig.start());
    rig.program.clickCell(0, 1);
    rig.program.click("TelBtn");
    COMPARE_RECEIVED(rig.line, line);
    QCOMPARE(rig.line.readFor(QuietMs), QByteArray());
    QCOMPARE(rig.status(), said);
}

// The modem is unplugged while redial listens: the status line says so and redial is let go of; a link then hears
// why it is not dialled, once, and nothing reaches a modem.
void TestModemAnswers::lostPortIsSaidAndALinkGetsTheCause() {
    ScratchFolder devices;
    const QString link = devices.deviceLinkPath();
    AnswerRig rig("Name,Phone\r\nAnn Example,0113 555 0160\r\n", link);
    QVERIFY(rig.line.isValid());
    QVERIFY(QFile::link(rig.line.slavePath(), link));
    QVERIFY(rig.start());
    rig.program.clickCell(0, 1);
    rig.program.click("RetryBtn");
    COMPARE_RECEIVED(rig.line, "ATDT0113 555 0160\r");
    rig.line.closeMaster();
    QVERIFY(QFile::remove(link));
    QTRY_COMPARE(rig.status(), "The modem on " + link + " is gone");
    QVERIFY(!rig.program.button("RetryBtn")->isChecked());
    QVERIFY(rig.dialogs.messages().isEmpty());

    rig.form().linkArrived("tel:0113 555 0160", false);
    QTRY_COMPARE(rig.note(), portWarning(link, NoDevice));
    QCOMPARE(rig.form().findChildren<QMessageBox*>().size(), 1);
    QVERIFY(rig.dialogs.messages().isEmpty());
}

// A screen reader hears each message; the focus stays where the user left it; the window keeps its designed size,
// the status line taking its height from the grid's share.
void TestModemAnswers::statusLineIsAnnouncedAndTakesNoFocus() {
    AnswerRig rig;
    QVERIFY(rig.line.isValid());
    QVERIFY(rig.start());
    StatusLine& status = *rig.program.find<StatusLine>("StatusBar");
    QVERIFY(status.isVisible());
    QCOMPARE(status.focusPolicy(), Qt::NoFocus);
    QVERIFY(status.geometry().top() >=
            rig.program.tabs().mapTo(&rig.form(), QPoint(0, rig.program.tabs().height())).y());
    rig.program.grid().setFocus();
    QTRY_VERIFY(rig.program.grid().hasFocus());
    const QSize before = rig.form().size();

    rig.program.clickCell(0, 1);
    rig.program.click("TelBtn");
    COMPARE_RECEIVED(rig.line, "ATDT0113 555 0160;H0\r");
    QVERIFY(rig.program.grid().hasFocus());
    QCOMPARE(rig.form().size(), before);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&status);
    QVERIFY(accessible);
    QVERIFY(accessible->text(QAccessible::Name).contains(QStringLiteral("Dialling 0113 555 0160 (Ann Example)")));
}

QTEST_MAIN(TestModemAnswers)

#include "tst_ModemAnswers.moc"
