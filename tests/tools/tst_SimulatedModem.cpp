#include "io/CommPort.h"
#include "modemsim/SimulatedModem.h"
#include "support/PtyPair.h"

#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using dialdex::CommPort;

using Result = SimulatedModem::Result;
Q_DECLARE_METATYPE(SimulatedModem::Result)

namespace {

// Sends lines one by one and keeps what came back for each.
QList<QByteArray> answersTo(SimulatedModem& modem, const QList<QByteArray>& lines) {
    QList<QByteArray> answers;
    for (const QByteArray& line : lines)
        answers << QByteArray::fromStdString(modem.receive(line.toStdString()));
    return answers;
}

} // namespace

class TestSimulatedModem : public QObject {
    Q_OBJECT

private slots:
    void answersCommandLines_data();
    void answersCommandLines();
    void busyGivenTimesThenConnectAndAgainForTheNextCall();
    void lineArrivingInPiecesIsAnsweredOnce();
    void reportsEveryLineAndItsResult();
    void answersOverPseudoTerminal();
    void echoAndResultForms_data();
    void echoAndResultForms();
    void callIsUpUntilHungUp();
    void commandsAfterTheDialSemicolon_data();
    void commandsAfterTheDialSemicolon();
    void answersOtherThanConnect_data();
    void answersOtherThanConnect();
    void slowAnswer();
    void deafForAWhileAfterReset();
};

void TestSimulatedModem::answersCommandLines_data() {
    QTest::addColumn<int>("busy");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("reply");
    // Echo is on, as on a modem just reset: each line comes back before its result.
    QTest::newRow("AT") << 0 << QByteArray("AT\r") << QByteArray("AT\r\r\nOK\r\n");
    QTest::newRow("reset") << 0 << QByteArray("ATZ\r") << QByteArray("ATZ\r\r\nOK\r\n");
    QTest::newRow("lower case, CR LF") << 0 << QByteArray("atc0\r\n") << QByteArray("atc0\r\r\nOK\r\n\n");
    QTest::newRow("&D is no dial") << 1 << QByteArray("AT&D2\r") << QByteArray("AT&D2\r\r\nOK\r\n");
    QTest::newRow("S register is no dial") << 1 << QByteArray("ATS7=30\r") << QByteArray("ATS7=30\r\r\nOK\r\n");
    QTest::newRow("hang-up after command-mode text") << 1 << QByteArray(";ATH0\r") << QByteArray(";ATH0\r\r\nOK\r\n");
    QTest::newRow("dial") << 0 << QByteArray("ATDT555 1234\r") << QByteArray("ATDT555 1234\r\r\nCONNECT\r\n");
    QTest::newRow("dial busy") << 1 << QByteArray("ATDT555 1234\r") << QByteArray("ATDT555 1234\r\r\nBUSY\r\n");
    QTest::newRow("dial back to command mode")
        << 0 << QByteArray("ATDT0123 456;H0\r") << QByteArray("ATDT0123 456;H0\r\r\nOK\r\n");
    // A dial that returns to command state does not wait for the far end, so no busy answer reaches it.
    QTest::newRow("dial with busy count back to command mode")
        << 1 << QByteArray("ATDT0123 456;H0\r") << QByteArray("ATDT0123 456;H0\r\r\nOK\r\n");
    QTest::newRow("keypad line with busy count") << 1 << QByteArray("ATDT123;\r") << QByteArray("ATDT123;\r\r\nOK\r\n");
    QTest::newRow("no AT") << 0 << QByteArray("hello\r") << QByteArray("hello\r");
    QTest::newRow("empty line") << 0 << QByteArray("\r") << QByteArray("\r");
    QTest::newRow("two lines") << 0 << QByteArray("AT\rATDT1\r") << QByteArray("AT\r\r\nOK\r\nATDT1\r\r\nCONNECT\r\n");
}

void TestSimulatedModem::answersCommandLines() {
    QFETCH(int, busy);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, reply);
    SimulatedModem modem;
    modem.setBusyCount(busy);
    QCOMPARE(QByteArray::fromStdString(modem.receive(input.toStdString())), reply);
}

// The next call starts once the connected one is hung up; a keypad line and its hang-up count for no call.
void TestSimulatedModem::busyGivenTimesThenConnectAndAgainForTheNextCall() {
    SimulatedModem modem;
    modem.setBusyCount(2);
    const QList<QByteArray> answers = answersTo(
        modem, {"ATE0\r", "ATDT555\r", "ATDT123;\r", "ATH0\r", "ATDT555\r", "ATDT555\r", "ATH0\r", "ATDT555\r"});
    QCOMPARE(answers, (QList<QByteArray>{"ATE0\r\r\nOK\r\n", "\r\nBUSY\r\n", "\r\nOK\r\n", "\r\nOK\r\n", "\r\nBUSY\r\n",
                                         "\r\nCONNECT\r\n", "\r\nOK\r\n", "\r\nBUSY\r\n"}));
}

void TestSimulatedModem::lineArrivingInPiecesIsAnsweredOnce() {
    SimulatedModem modem;
    QCOMPARE(modem.receive("AT"), std::string("AT"));
    QCOMPARE(modem.receive("DT12"), std::string("DT12"));
    QCOMPARE(modem.receive("3\rAT"), std::string("3\r\r\nCONNECT\r\nAT"));
    QCOMPARE(modem.receive("Z\r"), std::string("Z\r\r\nOK\r\n"));
    QVERIFY((modem.lines() == std::vector<std::string>{"ATDT123", "ATZ"}));
}

void TestSimulatedModem::reportsEveryLineAndItsResult() {
    SimulatedModem modem;
    modem.setBusyCount(1);
    std::vector<std::pair<std::string, std::string>> seen;
    modem.setLineHandler([&](const std::string& line, const std::string& result) { seen.emplace_back(line, result); });
    modem.receive("ATZ\rnoise\rATDT1\r");
    const std::vector<std::pair<std::string, std::string>> expected{{"ATZ", "OK"}, {"noise", ""}, {"ATDT1", "BUSY"}};
    QVERIFY(seen == expected);
}

// The modem on the master of a real pseudo-terminal, the port on its slave: a dial comes back BUSY, the same dial
// again CONNECT, each answer through the port's receive poll.
void TestSimulatedModem::answersOverPseudoTerminal() {
    PtyPair pty(PtyPair::SlaveMode::Default);
    QVERIFY(pty.isValid());
    SimulatedModem modem;
    modem.setBusyCount(1);
    CommPort port;
    port.setDevicePaths({pty.slavePath(), "", "", ""});
    port.SetComPortPollingDelay(50);
    QSignalSpy received(&port, &CommPort::OnReceiveData);
    QVERIFY(port.OpenPort());

    QByteArray answers;
    const auto collect = [&] {
        modem.service(pty.masterFd());
        for (const QList<QVariant>& call : received)
            answers += call.at(0).toByteArray();
        received.clear();
    };
    QVERIFY(port.SendText("ATDT555\r"));
    QTRY_VERIFY_WITH_TIMEOUT((collect(), answers.contains("BUSY")), 5000);
    QVERIFY(port.SendText("ATDT555\r"));
    QTRY_VERIFY_WITH_TIMEOUT((collect(), answers.contains("CONNECT")), 5000);
    QCOMPARE(answers, QByteArray("ATDT555\r\r\nBUSY\r\nATDT555\r\r\nCONNECT\r\n"));
    QVERIFY((modem.lines() == std::vector<std::string>{"ATDT555", "ATDT555"}));
}

void TestSimulatedModem::echoAndResultForms_data() {
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::newRow("echo off and on") << QList<QByteArray>{"ATE0\r", "AT\r", "ATE1\r", "AT\r"}
                                     << QList<QByteArray>{"ATE0\r\r\nOK\r\n", "\r\nOK\r\n", "\r\nOK\r\n",
                                                          "AT\r\r\nOK\r\n"};
    // The line that asks for numbers already gets one.
    QTest::newRow("numeric results") << QList<QByteArray>{"ATV0\r", "ATDT1;\r", "ATS7=\r", "ATV1\r"}
                                     << QList<QByteArray>{"ATV0\r0\r", "ATDT1;\r0\r", "ATS7=\r0\r", "ATV1\r\r\nOK\r\n"};
    QTest::newRow("quiet") << QList<QByteArray>{"ATQ1\r", "ATDT1\r", "ATQ0\r"}
                           << QList<QByteArray>{"ATQ1\r", "ATDT1\r", "ATQ0\r\r\nOK\r\n"};
    QTest::newRow("reset puts back echo and words") << QList<QByteArray>{"ATE0V0\r", "ATZ\r", "AT\r"}
                                                    << QList<QByteArray>{"ATE0V0\r0\r", "\r\nOK\r\n", "AT\r\r\nOK\r\n"};
    QTest::newRow("line feed echoed, backspace takes back")
        << QList<QByteArray>{"AX\bTZ\r\n"} << QList<QByteArray>{"AX\bTZ\r\r\nOK\r\n\n"};
    QTest::newRow("unknown command") << QList<QByteArray>{"AT*\r", "ATE2\r", "ATS7\r"}
                                     << QList<QByteArray>{"AT*\r\r\nERROR\r\n", "ATE2\r\r\nERROR\r\n",
                                                          "ATS7\r\r\nERROR\r\n"};
    // What the program sends when redial is turned off: the text before "AT" is no command.
    QTest::newRow("hang-up after command-mode text")
        << QList<QByteArray>{";ATH0\r"} << QList<QByteArray>{";ATH0\r\r\nOK\r\n"};
}

void TestSimulatedModem::echoAndResultForms() {
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QList<QByteArray>, answers);
    SimulatedModem modem;
    QCOMPARE(answersTo(modem, lines), answers);
}

// A dial that returns to command state leaves the call up for the keypad's digits, until a hang-up.
void TestSimulatedModem::callIsUpUntilHungUp() {
    SimulatedModem modem;
    QVERIFY(!modem.callUp());
    QCOMPARE(modem.receive("ATE0\rATDT555 0134;\r"), std::string("ATE0\r\r\nOK\r\n\r\nOK\r\n"));
    QVERIFY(modem.callUp());
    QCOMPARE(modem.receive("ATDT123;\r"), std::string("\r\nOK\r\n"));
    QVERIFY(modem.callUp());
    QCOMPARE(modem.receive("ATH0\r"), std::string("\r\nOK\r\n"));
    QVERIFY(!modem.callUp());
    modem.receive("ATDT1\r");
    QVERIFY(modem.callUp());
    modem.receive("ATZ\r");
    QVERIFY(!modem.callUp());
    QVERIFY(modem.echoOn());
}

void TestSimulatedModem::commandsAfterTheDialSemicolon_data() {
    QTest::addColumn<bool>("reject");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<bool>("callUp");
    QTest::newRow("dial, command state, hang up")
        << false << QByteArray("ATDT555 0134;H0\r") << QByteArray("OK") << false;
    QTest::newRow("dial, command state, more") << false << QByteArray("ATDT555;E1\r") << QByteArray("OK") << true;
    QTest::newRow("dial, then an unknown command") << false << QByteArray("ATDT555;*\r") << QByteArray("ERROR") << true;
    QTest::newRow("rejected, hang up after the dial")
        << true << QByteArray("ATDT555 0134;H0\r") << QByteArray("ERROR") << false;
    QTest::newRow("rejecting, a keypad line") << true << QByteArray("ATDT123;\r") << QByteArray("OK") << true;
    QTest::newRow("rejecting, blanks after the dial") << true << QByteArray("ATDT123; \r") << QByteArray("OK") << true;
    QTest::newRow("rejecting, redial line") << true << QByteArray("ATDT555\r") << QByteArray("CONNECT") << true;
}

void TestSimulatedModem::commandsAfterTheDialSemicolon() {
    QFETCH(bool, reject);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, result);
    QFETCH(bool, callUp);
    SimulatedModem modem;
    modem.setRejectAfterDial(reject);
    modem.receive("ATE0\r");
    QCOMPARE(QByteArray::fromStdString(modem.receive(line.toStdString())), "\r\n" + result + "\r\n");
    QCOMPARE(modem.callUp(), callUp);
}

void TestSimulatedModem::answersOtherThanConnect_data() {
    QTest::addColumn<Result>("answer");
    QTest::addColumn<QList<QByteArray>>("results");
    QTest::newRow("NO CARRIER after the busy answers")
        << Result::NoCarrier << QList<QByteArray>{"BUSY", "NO CARRIER", "BUSY", "OK"};
    QTest::newRow("NO ANSWER after the busy answers")
        << Result::NoAnswer << QList<QByteArray>{"BUSY", "NO ANSWER", "BUSY", "OK"};
    QTest::newRow("NO DIALTONE for every dial")
        << Result::NoDialtone << QList<QByteArray>{"NO DIALTONE", "NO DIALTONE", "NO DIALTONE", "NO DIALTONE"};
    QTest::newRow("ERROR for every dial") << Result::Error << QList<QByteArray>{"ERROR", "ERROR", "ERROR", "ERROR"};
}

// Busy once per call, then the answer; the last line is a keypad line.
void TestSimulatedModem::answersOtherThanConnect() {
    QFETCH(Result, answer);
    QFETCH(QList<QByteArray>, results);
    SimulatedModem modem;
    modem.setBusyCount(1);
    modem.setAnswer(answer);
    modem.receive("ATE0\r");
    QList<QByteArray> expected;
    for (const QByteArray& result : results)
        expected << "\r\n" + result + "\r\n";
    QCOMPARE(answersTo(modem, {"ATDT5\r", "ATDT5\r", "ATDT5\r", "ATDT5;\r"}), expected);
    QCOMPARE(modem.callUp(), answer != Result::NoDialtone && answer != Result::Error);
}

// A slow answer comes after the delay; a character sent while the dial waits ends it.
void TestSimulatedModem::slowAnswer() {
    SimulatedModem modem;
    modem.setBusyCount(1);
    modem.setAnswerDelay(std::chrono::milliseconds(100));
    QStringList reported;
    modem.setLineHandler([&](const std::string& line, const std::string& result) {
        reported << QString::fromStdString(line + " " + result);
    });
    QCOMPARE(modem.receive("ATDT555\r"), std::string("ATDT555\r"));
    QVERIFY(modem.msUntilDue() > 0);
    QCOMPARE(modem.due(), std::string());
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    QCOMPARE(modem.msUntilDue(), 0);
    QCOMPARE(modem.due(), std::string("\r\nBUSY\r\n"));
    QCOMPARE(modem.msUntilDue(), -1);

    QCOMPARE(modem.receive("ATDT555;H0\r"), std::string("ATDT555;H0\r"));
    QCOMPARE(modem.receive(";"), std::string("\r\nNO CARRIER\r\n;"));
    QVERIFY(!modem.callUp());
    QCOMPARE(modem.receive("ATH0\r"), std::string("ATH0\r\r\nOK\r\n"));
    QCOMPARE(reported, (QStringList{"ATDT555 BUSY", "ATDT555;H0 NO CARRIER", ";ATH0 OK"}));
}

// A slow modem loses what arrives while it resets, unechoed, and hears again afterwards.
void TestSimulatedModem::deafForAWhileAfterReset() {
    SimulatedModem modem;
    modem.setResetTime(std::chrono::milliseconds(100));
    QCOMPARE(modem.receive("ATZ\r"), std::string("ATZ\r\r\nOK\r\n"));
    QCOMPARE(modem.receive("ATC0\r"), std::string());
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    QCOMPARE(modem.receive("ATC0\r"), std::string("ATC0\r\r\nOK\r\n"));
    QCOMPARE(modem.lines(), (std::vector<std::string>{"ATZ", "ATC0"}));
}

QTEST_GUILESS_MAIN(TestSimulatedModem)
#include "tst_SimulatedModem.moc"
