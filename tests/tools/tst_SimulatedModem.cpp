#include "modemsim/SimulatedModem.h"
#include "support/PtyPair.h"
#include "widgets/CommPort.h"

#include <QSignalSpy>
#include <QtTest>

#include <string>
#include <vector>

class TestSimulatedModem : public QObject {
    Q_OBJECT

private slots:
    void answersCommandLines_data();
    void answersCommandLines();
    void busyGivenTimesThenConnectAndAgainForTheNextCall();
    void lineArrivingInPiecesIsAnsweredOnce();
    void reportsEveryLineAndItsResult();
    void answersOverPseudoTerminal();
};

void TestSimulatedModem::answersCommandLines_data() {
    QTest::addColumn<int>("busy");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("AT") << 0 << QByteArray("AT\r") << QByteArray("\r\nOK\r\n");
    QTest::newRow("reset") << 0 << QByteArray("ATZ\r") << QByteArray("\r\nOK\r\n");
    QTest::newRow("lower case, CR LF") << 0 << QByteArray("atc0\r\n") << QByteArray("\r\nOK\r\n");
    QTest::newRow("&D is no dial") << 1 << QByteArray("AT&D2\r") << QByteArray("\r\nOK\r\n");
    QTest::newRow("S register is no dial") << 1 << QByteArray("ATS7=30\r") << QByteArray("\r\nOK\r\n");
    QTest::newRow("hang-up after command-mode text") << 1 << QByteArray(";ATH0\r") << QByteArray("\r\nOK\r\n");
    QTest::newRow("dial") << 0 << QByteArray("ATDT555 1234\r") << QByteArray("\r\nCONNECT\r\n");
    QTest::newRow("dial busy") << 1 << QByteArray("ATDT555 1234\r") << QByteArray("\r\nBUSY\r\n");
    QTest::newRow("dial back to command mode") << 0 << QByteArray("ATDT0123 456;H0\r") << QByteArray("\r\nOK\r\n");
    QTest::newRow("dial busy back to command mode")
        << 1 << QByteArray("ATDT0123 456;H0\r") << QByteArray("\r\nBUSY\r\n");
    QTest::newRow("no AT") << 0 << QByteArray("hello\r") << QByteArray();
    QTest::newRow("empty line") << 0 << QByteArray("\r") << QByteArray();
    QTest::newRow("two lines") << 0 << QByteArray("AT\rATDT1\r") << QByteArray("\r\nOK\r\n\r\nCONNECT\r\n");
}

void TestSimulatedModem::answersCommandLines() {
    QFETCH(int, busy);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, reply);
    SimulatedModem modem;
    modem.setBusyCount(busy);
    QCOMPARE(QByteArray::fromStdString(modem.receive(input.toStdString())), reply);
}

void TestSimulatedModem::busyGivenTimesThenConnectAndAgainForTheNextCall() {
    SimulatedModem modem;
    modem.setBusyCount(2);
    std::vector<std::string> replies;
    for (int i = 0; i < 4; ++i)
        replies.push_back(modem.receive("ATDT555\r"));
    const std::vector<std::string> expected{"\r\nBUSY\r\n", "\r\nBUSY\r\n", "\r\nCONNECT\r\n", "\r\nBUSY\r\n"};
    QVERIFY(replies == expected);
}

void TestSimulatedModem::lineArrivingInPiecesIsAnsweredOnce() {
    SimulatedModem modem;
    QCOMPARE(modem.receive("AT"), std::string());
    QCOMPARE(modem.receive("DT12"), std::string());
    QCOMPARE(modem.receive("3\rAT"), std::string("\r\nCONNECT\r\n"));
    QCOMPARE(modem.receive("Z\r"), std::string("\r\nOK\r\n"));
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
    PtyPair pty;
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
    QCOMPARE(answers, QByteArray("\r\nBUSY\r\n\r\nCONNECT\r\n"));
    QVERIFY((modem.lines() == std::vector<std::string>{"ATDT555", "ATDT555"}));
}

QTEST_GUILESS_MAIN(TestSimulatedModem)
#include "tst_SimulatedModem.moc"
