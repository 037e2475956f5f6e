#include "core/DeviceUsers.h"
#include "core/PortFailure.h"
#include "io/CommPort.h"
#include "support/ModemTesting.h"
#include "support/PortHolder.h"
#include "support/PtyPair.h"
#include "support/ScratchFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using dialdex::CommPort;

namespace {

constexpr int PollMs = 50;

std::unique_ptr<CommPort> portOn(const PtyPair& com1, const QString& com2 = "/nonexistent/ttyDIALDEX2") {
    auto port = std::make_unique<CommPort>();
    port->setDevicePaths({com1.slavePath(), com2, "/nonexistent/ttyDIALDEX3", "/nonexistent/ttyDIALDEX4"});
    port->SetComPortPollingDelay(PollMs);
    return port;
}

// The lock file name other serial programs use for a device below /dev.
QString lockNameOf(const QString& device) {
    return "LCK.." + device.mid(5).replace('/', '_');
}

QByteArray asciiLock(qint64 pid) {
    return QByteArray::number(pid).rightJustified(10, ' ') + '\n';
}

QByteArray binaryLock(qint64 pid) {
    const std::int32_t value = static_cast<std::int32_t>(pid);
    return QByteArray(reinterpret_cast<const char*>(&value), 4);
}

// A pseudo-terminal reached through a link, with a lock folder of its own.
struct LinkedLine {
    bool isValid() const { return pty.isValid() && QFileInfo(link).isSymLink(); }
    std::unique_ptr<CommPort> port() const {
        auto port = std::make_unique<CommPort>();
        port->setLockFolder(locks.path());
        port->setDevicePaths({link, "", "", ""});
        return port;
    }
    QStringList lockFiles() const { return QDir(locks.path()).entryList(QDir::Files, QDir::Name); }
    QByteArray lockText(const QString& name) const { return QByteArray::fromStdString(locks.readFile(name)); }

    PtyPair pty;
    ScratchFolder locks;
    ScratchFolder links;
    QString link = links.path() + "/modem";
    bool linked = QFile::link(pty.slavePath(), link);
};

} // namespace

// Stands for the owner's handler: keeps each chunk with its sender and when it came.
class Receiver : public QObject {
    Q_OBJECT

public:
    explicit Receiver(CommPort& port) {
        connect(&port, &CommPort::OnReceiveData, this, &Receiver::receiveData);
        connect(&port, &CommPort::portLost, this, [this] { events << "lost"; });
        m_clock.start();
    }

    QList<QByteArray> chunks;
    QList<QObject*> senders;
    QList<qint64> times;
    QStringList events;

private slots:
    void receiveData(const QByteArray& data) {
        chunks << data;
        senders << sender();
        times << m_clock.elapsed();
        events << "data";
    }

private:
    QElapsedTimer m_clock;
};

class TestCommPort : public QObject {
    Q_OBJECT

private slots:
    void designedState();
    void openFailsForDevicesThatCannotBeUsed_data();
    void openFailsForDevicesThatCannotBeUsed();
    void openAndClose();
    void openWhileOpenChangesNothing();
    void lineSettings_data();
    void lineSettings();
    void handshakingOffAppliesAtOnce();
    void sendTextArrivesExactly_data();
    void sendTextArrivesExactly();
    void sendTextIsAllOrNothing();
    void bytesSentRightBeforeCloseStillGoOut();
    void closeDoesNotHangWhenFarEndTakesNothing();
    void inputWhileClosedIsDiscarded_data();
    void inputWhileClosedIsDiscarded();
    void pollHandsOverAtMostInBufSize_data();
    void pollHandsOverAtMostInBufSize();
    void replySplitAcrossPollsArrivesAsTwoCalls();
    void comPortIgnoredWhileOpen();
    void deviceHeldByAnotherPortCannotBeOpened();
    void deviceHeldByAnotherProgramCannotBeOpened();
    void lockOfAProgramThatDiedDoesNotBlock();
    void foreignLocks_data();
    void foreignLocks();
    void ownLockIsAsciiAndGoesAtClose();
    void closeLeavesTheLineRaw();
    void vanishingDeviceClosesPortWithoutSpinning();
    void bytesReadBeforeDeviceVanishesAreHandedOver();
    void destructionClosesWithoutSending();
    void hangUpOnCloseIsCleared();
    void noExclusiveUseAndAStaleOneIsCleared();
    void flockOfAnotherProgramKeepsTheDeviceOut();
    void ourFlockKeepsOthersOut();
    void lineFormatAndFlowPerPort_data();
    void lineFormatAndFlowPerPort();
    void closeWithBytesOnTheirWayDoesNotWait();
    void modemThatTakesNothingIsReportedOncePerOpening();
    void lockFolderThatCannotBeWrittenIsSaidOnce();
    void failureNamesTheCause_data();
    void failureNamesTheCause();
    void permissionDeniedNamesTheGroup();
};

void TestCommPort::designedState() {
    CommPort port;
    QCOMPARE(port.ComPort(), CommPort::pnCOM1);
    QCOMPARE(port.ComPortSpeed(), 9600);
    QCOMPARE(port.ComPortHwHandshaking(), CommPort::hhRTSCTS);
    QCOMPARE(port.ComPortInBufSize(), 255);
    QCOMPARE(port.ComPortOutBufSize(), 255);
    QCOMPARE(port.ComPortPollingDelay(), 2000);
    const std::array<QString, 4> devices{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
    QVERIFY(port.devicePaths() == devices);
    QVERIFY(!port.PortOpen());
}

void TestCommPort::openFailsForDevicesThatCannotBeUsed_data() {
    QTest::addColumn<QString>("device");
    QTest::newRow("absent") << "/nonexistent/ttyDIALDEX";
    QTest::newRow("not a terminal") << "/dev/null";
    QTest::newRow("a folder") << "/tmp";
    QTest::newRow("empty path") << "";
}

void TestCommPort::openFailsForDevicesThatCannotBeUsed() {
    QFETCH(QString, device);
    CommPort port;
    port.setDevicePaths({device, "", "", ""});
    QSignalSpy received(&port, &CommPort::OnReceiveData);
    QVERIFY(!port.OpenPort());
    QVERIFY(!port.PortOpen());
    QVERIFY(!port.SendText("AT\r"));
    port.ClosePort();
    QVERIFY(!port.PortOpen());
}

void TestCommPort::openAndClose() {
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto port = portOn(pty);
    QVERIFY(port->OpenPort());
    QVERIFY(port->PortOpen());
    port->ClosePort();
    QVERIFY(!port->PortOpen());
    port->ClosePort();
    QVERIFY(!port->PortOpen());
    QVERIFY(port->OpenPort());
    QVERIFY(port->PortOpen());
}

void TestCommPort::openWhileOpenChangesNothing() {
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto port = portOn(pty);
    QVERIFY(port->OpenPort());
    termios changed = pty.lineSettings();
    cfsetspeed(&changed, B4800);
    QVERIFY(pty.setLineSettings(changed));

    QVERIFY(port->OpenPort());
    QVERIFY(port->PortOpen());
    const termios line = pty.lineSettings();
    QCOMPARE(cfgetospeed(&line), speed_t(B4800));
    QVERIFY(port->SendText("AT\r"));
    QCOMPARE(pty.read(3), QByteArray("AT\r"));
}

void TestCommPort::lineSettings_data() {
    QTest::addColumn<int>("speed");
    QTest::addColumn<uint>("termiosSpeed");
    QTest::addColumn<int>("laterSpeed");
    QTest::addColumn<uint>("laterTermiosSpeed");
    QTest::addColumn<int>("laterReading");
    QTest::newRow("1200") << 1200 << uint(B1200) << 9600 << uint(B9600) << 9600;
    QTest::newRow("2400") << 2400 << uint(B2400) << 1200 << uint(B1200) << 1200;
    QTest::newRow("9600") << 9600 << uint(B9600) << 2400 << uint(B2400) << 2400;
    // A speed the line cannot take leaves the one set.
    QTest::newRow("unknown speed") << 2400 << uint(B2400) << 12345 << uint(B2400) << 2400;
}

// 8 data bits, no parity, one stop bit, RTS/CTS and no XON/XOFF at the chosen speed; a new speed applies to the
// open port at once.
void TestCommPort::lineSettings() {
    QFETCH(int, speed);
    QFETCH(uint, termiosSpeed);
    QFETCH(int, laterSpeed);
    QFETCH(uint, laterTermiosSpeed);
    QFETCH(int, laterReading);
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto port = portOn(pty);
    port->SetComPortSpeed(speed);
    QVERIFY(port->OpenPort());

    termios line = pty.lineSettings();
    QCOMPARE(cfgetospeed(&line), speed_t(termiosSpeed));
    QCOMPARE(cfgetispeed(&line), speed_t(termiosSpeed));
    QCOMPARE(line.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(line.c_cflag & (PARENB | CSTOPB), tcflag_t(0));
    QCOMPARE(line.c_cflag & CRTSCTS, tcflag_t(CRTSCTS));
    QCOMPARE(line.c_iflag & (IXON | IXOFF), tcflag_t(0));

    port->SetComPortSpeed(laterSpeed);
    QCOMPARE(port->ComPortSpeed(), laterReading);
    line = pty.lineSettings();
    QCOMPARE(cfgetospeed(&line), speed_t(laterTermiosSpeed));
}

void TestCommPort::handshakingOffAppliesAtOnce() {
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto port = portOn(pty);
    QVERIFY(port->OpenPort());
    port->SetComPortHwHandshaking(CommPort::hhNONE);
    QCOMPARE(pty.lineSettings().c_cflag & CRTSCTS, tcflag_t(0));
    port->SetComPortHwHandshaking(CommPort::hhRTSCTS);
    QCOMPARE(pty.lineSettings().c_cflag & CRTSCTS, tcflag_t(CRTSCTS));
}

void TestCommPort::sendTextArrivesExactly_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("command line") << QByteArray("ATDT0123 456;H0\r");
    QTest::newRow("no line feed added") << QByteArray("AT\r");
    QTest::newRow("control and 8-bit bytes") << QByteArray("\0\x11\x13\n\r\x7f\x80\xff", 8);
    QTest::newRow("a full queue") << QByteArray(255, 'A');
}

void TestCommPort::sendTextArrivesExactly() {
    QFETCH(QByteArray, bytes);
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto port = portOn(pty);
    QVERIFY(port->OpenPort());
    QVERIFY(port->SendText(bytes.toStdString()));
    QCOMPARE(pty.read(bytes.size()), bytes);
    QCOMPARE(pty.readFor(100), QByteArray());
}

void TestCommPort::sendTextIsAllOrNothing() {
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto port = portOn(pty);
    QVERIFY(!port->SendText("AT\r"));
    QVERIFY(port->OpenPort());
    QVERIFY(!port->SendText(std::string(256, 'A')));
    QVERIFY(port->SendText(std::string()));
    QVERIFY(port->SendText(std::string(200, 'B')));
    // The queue still holds the first 200 bytes: 56 more fit, 100 do not.
    QVERIFY(!port->SendText(std::string(100, 'C')));
    QVERIFY(port->SendText(std::string(55, 'D')));
    QCOMPARE(pty.readFor(200), QByteArray(200, 'B') + QByteArray(55, 'D'));
}

// The modem operations open, send and close with nothing in between: every line must still reach the modem.
void TestCommPort::bytesSentRightBeforeCloseStillGoOut() {
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto port = portOn(pty);
    const QList<QByteArray> lines{"AT\r", "AT\r", "ATZ\r", "ATC0\r", QByteArray(255, 'x')};
    QByteArray expected;
    for (const QByteArray& line : lines) {
        QVERIFY(port->OpenPort());
        QVERIFY(port->SendText(line.toStdString()));
        port->ClosePort();
        QVERIFY(!port->PortOpen());
        expected += line;
    }
    QCOMPARE(pty.read(expected.size()), expected);
}

// A far end that takes no more bytes (a modem that never raises CTS) must not freeze the window at the close.
void TestCommPort::closeDoesNotHangWhenFarEndTakesNothing() {
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto port = portOn(pty);
    QVERIFY(port->OpenPort());
    const std::string block(255, 'x');
    QDeadlineTimer fillTime(10000);
    while (port->SendText(block) && !fillTime.hasExpired())
        QCoreApplication::processEvents();
    QVERIFY2(!fillTime.hasExpired(), "the line never filled up");

    QElapsedTimer closing;
    closing.start();
    port->ClosePort();
    QVERIFY(!port->PortOpen());
    QVERIFY2(closing.elapsed() < 5000, qPrintable(QString("ClosePort took %1 ms").arg(closing.elapsed())));

    pty.readFor(200);
    QVERIFY(port->OpenPort());
    QVERIFY(port->SendText("AT\r"));
    port->ClosePort();
    QVERIFY(pty.readFor(200).endsWith("AT\r"));
}

void TestCommPort::inputWhileClosedIsDiscarded_data() {
    QTest::addColumn<QString>("history");
    QTest::newRow("before the first open") << "never opened";
    QTest::newRow("after a close") << "opened and closed";
    QTest::newRow("arrived while open, not yet polled") << "unpolled";
}

void TestCommPort::inputWhileClosedIsDiscarded() {
    QFETCH(QString, history);
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto port = portOn(pty);
    Receiver receiver(*port);
    if (history == "opened and closed") {
        QVERIFY(port->OpenPort());
        port->ClosePort();
        QVERIFY(pty.write("\r\nBUSY\r\n"));
    } else if (history == "unpolled") {
        port->SetComPortPollingDelay(60000);
        QVERIFY(port->OpenPort());
        QVERIFY(pty.write("\r\nBUSY\r\n"));
        QTest::qWait(100);
        port->ClosePort();
        port->SetComPortPollingDelay(PollMs);
    } else {
        QVERIFY(pty.write("\r\nBUSY\r\n"));
    }
    QTest::qWait(50);

    QVERIFY(port->OpenPort());
    QTest::qWait(4 * PollMs);
    QCOMPARE(receiver.chunks, QList<QByteArray>());
    QVERIFY(pty.write("\r\nOK\r\n"));
    QTRY_COMPARE(receiver.chunks, QList<QByteArray>{"\r\nOK\r\n"});
}

void TestCommPort::pollHandsOverAtMostInBufSize_data() {
    QTest::addColumn<int>("inBufSize");
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("255-byte queue") << 255 << 600 << QList<int>{255, 255, 90};
    QTest::newRow("16-byte queue") << 16 << 40 << QList<int>{16, 16, 8};
    QTest::newRow("exactly full") << 255 << 255 << QList<int>{255};
}

void TestCommPort::pollHandsOverAtMostInBufSize() {
    QFETCH(int, inBufSize);
    QFETCH(int, total);
    QFETCH(QList<int>, sizes);
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto port = portOn(pty);
    port->SetComPortInBufSize(inBufSize);
    Receiver receiver(*port);
    QVERIFY(port->OpenPort());
    QByteArray sent;
    for (int i = 0; i < total; ++i)
        sent += char('A' + i % 26);
    QVERIFY(pty.write(sent));

    QTRY_COMPARE_WITH_TIMEOUT(receiver.chunks.size(), sizes.size(), 5000);
    QTest::qWait(3 * PollMs);
    QCOMPARE(receiver.chunks.size(), sizes.size());
    QList<int> got;
    QByteArray joined;
    for (const QByteArray& chunk : receiver.chunks) {
        got << chunk.size();
        joined += chunk;
    }
    QCOMPARE(got, sizes);
    QCOMPARE(joined, sent);
    // One chunk per poll: never two within less than the polling delay (less a coarse timer's slack).
    for (int i = 1; i < receiver.times.size(); ++i)
        QVERIFY2(receiver.times[i] - receiver.times[i - 1] >= PollMs * 8 / 10,
                 qPrintable(QString("chunks %1 ms apart").arg(receiver.times[i] - receiver.times[i - 1])));
}

void TestCommPort::replySplitAcrossPollsArrivesAsTwoCalls() {
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto port = portOn(pty);
    Receiver receiver(*port);
    QVERIFY(port->OpenPort());
    QVERIFY(pty.write("\r\nBU"));
    QTRY_COMPARE(receiver.chunks.size(), 1);
    QVERIFY(pty.write("SY\r\n"));
    QTRY_COMPARE(receiver.chunks.size(), 2);
    QCOMPARE(receiver.chunks, (QList<QByteArray>{"\r\nBU", "SY\r\n"}));
    QCOMPARE(receiver.senders, (QList<QObject*>{port.get(), port.get()}));
}

void TestCommPort::comPortIgnoredWhileOpen() {
    PtyPair com1;
    PtyPair com2;
    QVERIFY(com1.isValid() && com2.isValid());
    auto port = portOn(com1, com2.slavePath());
    QVERIFY(port->OpenPort());
    port->SetComPort(CommPort::pnCOM2);
    QCOMPARE(port->ComPort(), CommPort::pnCOM1);
    QVERIFY(port->SendText("A\r"));
    QCOMPARE(com1.read(2), QByteArray("A\r"));

    port->ClosePort();
    QCOMPARE(port->ComPort(), CommPort::pnCOM1);
    QVERIFY(port->OpenPort());
    QVERIFY(port->SendText("B\r"));
    port->ClosePort();
    QCOMPARE(com1.read(2), QByteArray("B\r"));
    QCOMPARE(com2.readFor(100), QByteArray());

    port->SetComPort(CommPort::pnCOM2);
    QCOMPARE(port->ComPort(), CommPort::pnCOM2);
    QVERIFY(port->OpenPort());
    QVERIFY(port->SendText("C\r"));
    port->ClosePort();
    QCOMPARE(com2.read(2), QByteArray("C\r"));
    QCOMPARE(com1.readFor(100), QByteArray());
}

void TestCommPort::deviceHeldByAnotherPortCannotBeOpened() {
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto first = portOn(pty);
    auto second = portOn(pty);
    QVERIFY(first->OpenPort());
    QVERIFY(!second->OpenPort());
    QVERIFY(!second->PortOpen());
    QVERIFY(first->PortOpen());
    first->ClosePort();
    QVERIFY(second->OpenPort());
}

void TestCommPort::deviceHeldByAnotherProgramCannotBeOpened() {
    PtyPair pty;
    QVERIFY(pty.isValid());
    PortHolder other;
    QVERIFY(other.hold(pty.slavePath()));

    auto port = portOn(pty);
    QVERIFY(!port->OpenPort());
    QVERIFY(!port->PortOpen());

    QVERIFY(other.release());
    QVERIFY(port->OpenPort());
}

void TestCommPort::lockOfAProgramThatDiedDoesNotBlock() {
    PtyPair pty;
    QVERIFY(pty.isValid());
    PortHolder other;
    QVERIFY(other.hold(pty.slavePath()));
    QVERIFY(other.kill());

    auto port = portOn(pty);
    QVERIFY(port->OpenPort());
}

void TestCommPort::foreignLocks_data() {
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("underLinkName");
    QTest::addColumn<bool>("opens");
    QTest::newRow("live process, ASCII") << "live"
                                         << "ascii" << false << false;
    QTest::newRow("live process, binary") << "live"
                                          << "binary" << false << false;
    QTest::newRow("live process, ASCII, under the link's name") << "live"
                                                                << "ascii" << true << false;
    QTest::newRow("process that has ended, ASCII") << "dead"
                                                   << "ascii" << false << true;
    QTest::newRow("process that has ended, binary") << "dead"
                                                    << "binary" << false << true;
    QTest::newRow("naming no process") << "none"
                                       << "ascii" << false << true;
}

// Another program's lock keeps the device from us while its process runs, in either form and whichever name of
// the device it was opened by; a lock whose process has ended is taken over.
void TestCommPort::foreignLocks() {
    QFETCH(QString, owner);
    QFETCH(QString, form);
    QFETCH(bool, underLinkName);
    QFETCH(bool, opens);
    LinkedLine line;
    QVERIFY(line.isValid());

    QProcess other;
    qint64 pid = 0;
    if (owner != "none") {
        other.start("sleep", {owner == "live" ? "300" : "0"});
        QVERIFY(other.waitForStarted());
        pid = other.processId();
        if (owner == "dead")
            QVERIFY(other.waitForFinished());
    }
    const QString lockName = underLinkName ? QStringLiteral("LCK..modem") : lockNameOf(line.pty.slavePath());
    const QByteArray lock = owner == "none" ? QByteArray("\n") : form == "ascii" ? asciiLock(pid) : binaryLock(pid);
    line.locks.writeFile(lockName, lock.toStdString());

    const auto port = line.port();
    QCOMPARE(port->OpenPort(), opens);
    QCOMPARE(port->PortOpen(), opens);
    QVERIFY(line.lockFiles().contains(lockName));
    if (opens) {
        QCOMPARE(line.lockText(lockName), asciiLock(::getpid()));
    } else {
        QCOMPARE(line.lockText(lockName), lock);
        // Nothing was sent into the other program's session.
        QCOMPARE(line.pty.readFor(100), QByteArray());
        QCOMPARE(line.lockFiles(), QStringList{lockName});
    }
    port->ClosePort();
    if (other.state() != QProcess::NotRunning) {
        other.kill();
        other.waitForFinished();
    }
    QCOMPARE(line.lockFiles().contains(lockName), !opens);
}

// Written as other serial programs write and read it, under every name of the device; gone at the close.
void TestCommPort::ownLockIsAsciiAndGoesAtClose() {
    LinkedLine line;
    QVERIFY(line.isValid());
    const auto port = line.port();
    QVERIFY(port->OpenPort());
    // Both forms of both names: the link's, minicom's form of the device, and the device's base name.
    QStringList expected{"LCK..modem", lockNameOf(line.pty.slavePath()),
                         "LCK.." + QFileInfo(line.pty.slavePath()).fileName()};
    expected.sort();
    QCOMPARE(line.lockFiles(), expected);
    for (const QString& name : expected)
        QCOMPARE(line.lockText(name), asciiLock(::getpid()));
    port->ClosePort();
    QCOMPARE(line.lockFiles(), QStringList());
}

// A software modem leaves its slave in the default line mode. Were the port to put that mode back at its close,
// the modem's answers would come back to it as input: an echo of each, and of every command it echoes itself.
void TestCommPort::closeLeavesTheLineRaw() {
    PtyPair pty(PtyPair::SlaveMode::Default);
    QVERIFY(pty.isValid());
    QVERIFY(pty.lineSettings().c_lflag & ECHO);
    auto port = portOn(pty);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(port->OpenPort());
        QVERIFY(port->SendText("ATZ\r"));
        port->ClosePort();
    }
    QCOMPARE(pty.read(12), QByteArray("ATZ\rATZ\rATZ\r"));

    QVERIFY(pty.write("ATZ\r\r\nOK\r\n"));
    QCOMPARE(pty.readFor(200), QByteArray());
    const termios line = pty.lineSettings();
    QCOMPARE(line.c_lflag & (ECHO | ICANON | ISIG), tcflag_t(0));
    QCOMPARE(line.c_oflag & OPOST, tcflag_t(0));
    QCOMPARE(line.c_iflag & (ICRNL | IXON), tcflag_t(0));
}

void TestCommPort::vanishingDeviceClosesPortWithoutSpinning() {
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto port = portOn(pty);
    Receiver receiver(*port);
    QSignalSpy lost(port.get(), &CommPort::portLost);
    QVERIFY(port->OpenPort());
    QVERIFY(port->SendText("ATDT555\r"));
    QCOMPARE(pty.read(8), QByteArray("ATDT555\r"));

    pty.closeMaster();
    QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 5000);
    QVERIFY(!port->PortOpen());

    const qint64 cpuBefore = cpuMs();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(500);
    const qint64 cpuUsed = cpuMs() - cpuBefore;
    QVERIFY2(cpuUsed < wall.elapsed() / 4, qPrintable(QString("%1 ms of CPU while idle").arg(cpuUsed)));
    QCOMPARE(lost.count(), 1);
    QCOMPARE(receiver.chunks, QList<QByteArray>());
    QVERIFY(!port->PortOpen());
    QVERIFY(!port->SendText("AT\r"));
}

void TestCommPort::bytesReadBeforeDeviceVanishesAreHandedOver() {
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto port = portOn(pty);
    port->SetComPortPollingDelay(60000);
    Receiver receiver(*port);
    QVERIFY(port->OpenPort());
    QVERIFY(pty.write("\r\nBUSY\r\n"));
    QTest::qWait(100);

    pty.closeMaster();
    QTRY_COMPARE_WITH_TIMEOUT(receiver.events, (QStringList{"data", "lost"}), 5000);
    QCOMPARE(receiver.chunks, QList<QByteArray>{"\r\nBUSY\r\n"});
    QVERIFY(!port->PortOpen());
}

void TestCommPort::destructionClosesWithoutSending() {
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto port = portOn(pty);
    QVERIFY(port->OpenPort());
    port.reset();
    QCOMPARE(pty.readFor(100), QByteArray());
    auto next = portOn(pty);
    QVERIFY(next->OpenPort());
}

// Linux starts ttyS, ttyUSB and ttyACM with HUPCL: every close would drop DTR and end the call just dialled.
void TestCommPort::hangUpOnCloseIsCleared() {
    PtyPair pty;
    QVERIFY(pty.isValid());
    termios line = pty.lineSettings();
    line.c_cflag |= HUPCL;
    QVERIFY(pty.setLineSettings(line));
    QVERIFY(pty.lineSettings().c_cflag & HUPCL);
    auto port = portOn(pty);
    QVERIFY(port->OpenPort());
    QCOMPARE(pty.lineSettings().c_cflag & HUPCL, tcflag_t(0));
    port->ClosePort();
    QCOMPARE(pty.lineSettings().c_cflag & HUPCL, tcflag_t(0));
}

// Exclusive use would outlive a killed program and keep everyone but root out; only a program that ended without
// closing (its lock is stale) leaves it, and it is cleared then.
void TestCommPort::noExclusiveUseAndAStaleOneIsCleared() {
    LinkedLine line;
    QVERIFY(line.isValid());
    const auto exclusive = [&line] {
        int on = 0;
        const int fd = ::open(line.pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ::ioctl(fd, TIOCGEXCL, &on);
        ::close(fd);
        return on != 0;
    };
    auto port = line.port();
    QVERIFY(port->OpenPort());
    QVERIFY(!exclusive());
    port->ClosePort();

    QProcess gone;
    gone.start("true");
    QVERIFY(gone.waitForFinished());
    line.locks.writeFile(lockNameOf(line.pty.slavePath()), asciiLock(gone.processId()).toStdString());
    const int fd = ::open(line.pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(::ioctl(fd, TIOCEXCL) == 0);
    ::close(fd);
    QVERIFY(exclusive());
    QVERIFY(port->OpenPort());
    QVERIFY(!exclusive());
}

// picocom and tio write no lock file: their flock alone keeps us out, and the warning names them.
void TestCommPort::flockOfAnotherProgramKeepsTheDeviceOut() {
    LinkedLine line;
    QVERIFY(line.isValid());
    QProcess other;
    // flock(1) runs the command in its own place, so the command holds the lock.
    other.start("flock", {"-n", "--no-fork", line.pty.slavePath(), "sleep", "300"});
    QVERIFY(other.waitForStarted());
    QTRY_VERIFY(QFile(QStringLiteral("/proc/locks")).open(QIODevice::ReadOnly) &&
                dialdex::flockHolder(line.pty.slavePath().toStdString(), ::getpid()) != 0);
    const termios before = line.pty.lineSettings();

    const auto port = line.port();
    QVERIFY(!port->OpenPort());
    const dialdex::PortFailure failure = port->lastFailure();
    QCOMPARE(failure.cause, dialdex::PortFailure::Cause::Held);
    QVERIFY(failure.pid > 0);
    QCOMPARE(QString::fromStdString(failure.program), QStringLiteral("sleep"));
    QCOMPARE(line.lockFiles(), QStringList());
    QCOMPARE(line.pty.lineSettings().c_cflag, before.c_cflag);
    QCOMPARE(line.pty.readFor(100), QByteArray());
    other.kill();
    other.waitForFinished();
    QVERIFY(port->OpenPort());
}

void TestCommPort::ourFlockKeepsOthersOut() {
    LinkedLine line;
    QVERIFY(line.isValid());
    const auto port = line.port();
    QVERIFY(port->OpenPort());
    QCOMPARE(QProcess::execute("flock", {"-n", line.pty.slavePath(), "true"}), 1);
    port->ClosePort();
    QCOMPARE(QProcess::execute("flock", {"-n", line.pty.slavePath(), "true"}), 0);
}

void TestCommPort::lineFormatAndFlowPerPort_data() {
    QTest::addColumn<QString>("flow");
    QTest::addColumn<QString>("format");
    QTest::addColumn<uint>("cflag");
    QTest::addColumn<uint>("iflag");
    QTest::newRow("RTS/CTS, 8N1") << "RTS/CTS"
                                  << "8N1" << uint(CS8 | CRTSCTS) << 0u;
    QTest::newRow("XON/XOFF, 7E1") << "XON/XOFF"
                                   << "7E1" << uint(CS7 | PARENB) << uint(IXON | IXOFF);
    QTest::newRow("none, 7O2") << "none"
                               << "7O2" << uint(CS7 | PARENB | PARODD | CSTOPB) << 0u;
    QTest::newRow("none, 8M1") << "none"
                               << "8M1" << uint(CS8 | PARENB | PARODD | CMSPAR) << 0u;
}

void TestCommPort::lineFormatAndFlowPerPort() {
    QFETCH(QString, flow);
    QFETCH(QString, format);
    QFETCH(uint, cflag);
    QFETCH(uint, iflag);
    PtyPair com1;
    PtyPair com2;
    QVERIFY(com1.isValid() && com2.isValid());
    auto port = portOn(com1, com2.slavePath());
    std::array<dialdex::PortLine, 4> lines{};
    lines[1].flow = *dialdex::parseFlowControl(flow.toStdString());
    lines[1].format = *dialdex::parseDataFormat(format.toStdString());
    port->setPortLines(lines);
    port->SetComPort(CommPort::pnCOM2);
    QVERIFY(port->OpenPort());
    const tcflag_t cflagBits = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
    // A pseudo-terminal always runs 8 bits without parity whatever it is asked; the rest it keeps.
    const tcflag_t onPty = (tcflag_t(cflag) & ~tcflag_t(CSIZE | PARENB)) | CS8;
    QCOMPARE(com2.lineSettings().c_cflag & cflagBits, onPty);
    QCOMPARE(com2.lineSettings().c_iflag & (IXON | IXOFF | IXANY), tcflag_t(iflag));
    port->ClosePort();
    // Com1 keeps the defaults.
    port->SetComPort(CommPort::pnCOM1);
    QVERIFY(port->OpenPort());
    QCOMPARE(com1.lineSettings().c_cflag & cflagBits, tcflag_t(CS8 | CRTSCTS));
}

// A close never waits for the line: the bytes go out once the far end takes them, and the device (with its locks)
// is let go of only then.
void TestCommPort::closeWithBytesOnTheirWayDoesNotWait() {
    LinkedLine line;
    QVERIFY(line.isValid());
    const auto port = line.port();
    QVERIFY(port->OpenPort());
    line.pty.stopOutput(true);
    QVERIFY(port->SendText("ATZ\r"));
    QElapsedTimer closing;
    closing.start();
    port->ClosePort();
    QVERIFY2(closing.elapsed() < 50, qPrintable(QString("ClosePort took %1 ms").arg(closing.elapsed())));
    QVERIFY(!port->PortOpen());
    QVERIFY(!line.lockFiles().isEmpty());
    QTest::qWait(300);
    line.pty.stopOutput(false);
    QCOMPARE(line.pty.read(4), QByteArray("ATZ\r"));
    QTRY_COMPARE(line.lockFiles(), QStringList());
}

// A modem that never takes a byte: the bytes are dropped after the stall time, and that is said once per opening
// of the device, however many lines were queued meanwhile.
void TestCommPort::modemThatTakesNothingIsReportedOncePerOpening() {
    PtyPair pty;
    QVERIFY(pty.isValid());
    auto port = portOn(pty);
    QSignalSpy stalled(port.get(), &CommPort::sendStalled);
    pty.stopOutput(true);
    QElapsedTimer clock;
    clock.start();
    for (const char* line : {"AT\r", "AT\r", "ATZ\r", "ATC0\r"}) {
        QVERIFY(port->OpenPort());
        QVERIFY(port->SendText(line));
        port->ClosePort();
        QTest::qWait(100);
    }
    QTRY_COMPARE_WITH_TIMEOUT(stalled.count(), 1, 5000);
    QVERIFY(clock.elapsed() >= CommPort::SendStallMs);
    QCOMPARE(port->lastFailure().cause, dialdex::PortFailure::Cause::NotAccepting);
    QCOMPARE(port->lastFailure().device, pty.slavePath().toStdString());
    QTest::qWait(500);
    QCOMPARE(stalled.count(), 1);
    pty.stopOutput(false);
    QCOMPARE(pty.readFor(200), QByteArray());

    // A new opening that stalls again says so again.
    pty.stopOutput(true);
    QVERIFY(port->OpenPort());
    QVERIFY(port->SendText("AT\r"));
    QTRY_COMPARE_WITH_TIMEOUT(stalled.count(), 2, 5000);
    QVERIFY(port->PortOpen());
}

void TestCommPort::lockFolderThatCannotBeWrittenIsSaidOnce() {
    PtyPair pty;
    QVERIFY(pty.isValid());
    ScratchFolder folder;
    auto port = portOn(pty);
    port->setLockFolder(folder.path() + "/absent");
    QSignalSpy unlocked(port.get(), &CommPort::usedWithoutLockFile);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(port->OpenPort());
        port->ClosePort();
    }
    QCOMPARE(unlocked.count(), 1);
    QCOMPARE(unlocked.first().at(0).toString(), pty.slavePath());
    QCOMPARE(unlocked.first().at(1).toString(), folder.path() + "/absent");
}

void TestCommPort::failureNamesTheCause_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("cause");
    using Cause = dialdex::PortFailure::Cause;
    QTest::newRow("no device set") << "" << int(Cause::NoDeviceSet);
    QTest::newRow("absent") << "/nonexistent/ttyDIALDEX" << int(Cause::NoDevice);
    QTest::newRow("not a terminal") << "/dev/null" << int(Cause::NotSerial);
    QTest::newRow("a folder") << "/tmp" << int(Cause::NotSerial);
    QTest::newRow("a FIFO where the lock goes") << "fifo" << int(Cause::NotALockFile);
    QTest::newRow("a live program's lock") << "live" << int(Cause::Held);
}

void TestCommPort::failureNamesTheCause() {
    QFETCH(QString, what);
    QFETCH(int, cause);
    LinkedLine line;
    QVERIFY(line.isValid());
    auto port = line.port();
    QProcess other;
    if (what == "fifo") {
        const QString fifo = line.locks.path() + "/" + lockNameOf(line.pty.slavePath());
        QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0644) == 0);
    } else if (what == "live") {
        other.start("sleep", {"300"});
        QVERIFY(other.waitForStarted());
        line.locks.writeFile("LCK.." + QFileInfo(line.pty.slavePath()).fileName(),
                             asciiLock(other.processId()).toStdString());
    } else {
        port->setDevicePaths({what, "", "", ""});
    }
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!port->OpenPort());
    QVERIFY(clock.elapsed() < 1000);
    const dialdex::PortFailure failure = port->lastFailure();
    QCOMPARE(int(failure.cause), cause);
    if (what == "live") {
        QCOMPARE(failure.pid, long(other.processId()));
        QCOMPARE(failure.program, std::string("sleep"));
        other.kill();
        other.waitForFinished();
    }
    if (what == "fifo")
        QVERIFY(QString::fromStdString(failure.lockPath).endsWith(lockNameOf(line.pty.slavePath())));
}

// Another local user, who is not in the group that owns the device, is told which group to join.
void TestCommPort::permissionDeniedNamesTheGroup() {
    if (::getuid() != 0)
        QSKIP("only root can run the test as another user");
    if (QStandardPaths::findExecutable("setpriv").isEmpty())
        QSKIP("setpriv is not installed (Debian's util-linux has it)");
    PtyPair pty;
    QVERIFY(pty.isValid());
    // The device as Debian gives serial ports: root's, group dialout, read and written by the group.
    const group* dialout = ::getgrnam("dialout");
    if (!dialout)
        QSKIP("this machine has no dialout group");
    QVERIFY(::chown(pty.slavePath().toLocal8Bit().constData(), 0, dialout->gr_gid) == 0);
    QVERIFY(::chmod(pty.slavePath().toLocal8Bit().constData(), 0660) == 0);
    const QString group = QString::fromStdString(dialdex::fileGroupName(pty.slavePath().toStdString()));
    QProcess other;
    other.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", QCoreApplication::applicationFilePath(),
                            "--open", pty.slavePath()});
    QVERIFY(other.waitForFinished(10000));
    const QString said = QString::fromUtf8(other.readAllStandardOutput()).trimmed();
    QCOMPARE(said,
             pty.slavePath() + ": permission denied: add your user to the " + group + " group, then log in again");
}

int main(int argc, char** argv) {
    if (PortHolder::isHolderRun(argc, argv))
        return PortHolder::runHolder(argc, argv);
    // Run as another user: says why the device does not open.
    if (argc == 3 && qstrcmp(argv[1], "--open") == 0) {
        QCoreApplication app(argc, argv);
        CommPort port;
        port.setLockFolder(QDir::tempPath());
        port.setDevicePaths({QString::fromLocal8Bit(argv[2]), "", "", ""});
        std::puts(port.OpenPort() ? "opened" : dialdex::portFailureText(port.lastFailure()).c_str());
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestCommPort test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_CommPort.moc"
