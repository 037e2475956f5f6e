#include "io/InstanceChannel.h"
#include "support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <cstdio>

#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using dialdex::InstanceChannel;

namespace {

// The user a foreign start runs as, when the tests run as the superuser.
constexpr uid_t Nobody = 65534;

const char* outcomeName(InstanceChannel::Outcome outcome) {
    switch (outcome) {
    case InstanceChannel::Outcome::HandedOver:
        return "HandedOver";
    case InstanceChannel::Outcome::Listening:
        return "Listening";
    case InstanceChannel::Outcome::NotAnswering:
        return "NotAnswering";
    case InstanceChannel::Outcome::Alone:
        return "Alone";
    }
    return "?";
}

bool becomeNobody() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
}

// What a program that is not ours gets from a listening copy for a well-formed request.
const char* sendRaw(const QString& socketPath, const QByteArray& request) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(1000))
        return "unconnected";
    socket.write(InstanceChannel::framed(request));
    socket.waitForBytesWritten(1000);
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(3000))
            return "dropped";
    return "answered";
}

// Another start of a program, played by this test program run again: "--hand-over SOCKET HEX" hands the request
// over and says what came of it; "--send SOCKET HEX" sends it the way any program could, without the checks;
// "--listen SOCKET" listens as any program could, says "Listening", then the bytes of each connection, answering
// every one as taken, until its input ends. "--as-nobody" after any of them runs it as another user.
bool isOtherStart(int argc, char** argv) {
    return argc >= 3 && (qstrcmp(argv[1], "--hand-over") == 0 || qstrcmp(argv[1], "--send") == 0 ||
                         qstrcmp(argv[1], "--listen") == 0);
}

int runOtherStart(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains("--as-nobody") && !becomeNobody())
        return 2;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    InstanceChannel channel(args[2]);
    if (args[1] == "--send") {
        std::puts(sendRaw(args[2], QByteArray::fromHex(args[3].toLatin1())));
        return 0;
    }
    if (args[1] == "--hand-over") {
        std::puts(outcomeName(channel.handOverOrListen(QByteArray::fromHex(args[3].toLatin1()))));
        return 0;
    }
    QLocalServer server;
    server.setSocketOptions(QLocalServer::WorldAccessOption);
    if (!server.listen(args[2]))
        return 3;
    QObject::connect(&server, &QLocalServer::newConnection, [&server] {
        QLocalSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead, [socket] {
            std::printf("received %s\n", socket->readAll().toHex().constData());
            socket->write("A");
        });
    });
    std::puts("Listening");
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    return app.exec();
}

// A start in a process of its own, so that its waits do not hold up the copy this test plays.
class OtherStart {
public:
    ~OtherStart() {
        m_process.kill();
        m_process.waitForFinished();
    }

    void handOver(const QString& socket, const QByteArray& request, bool asNobody = false) {
        run("--hand-over", socket, request, asNobody);
    }
    void send(const QString& socket, const QByteArray& request, bool asNobody) {
        run("--send", socket, request, asNobody);
    }
    void run(const QString& mode, const QString& socket, const QByteArray& request, bool asNobody) {
        QStringList args{mode, socket, QString::fromLatin1(request.toHex())};
        if (asNobody)
            args << "--as-nobody";
        m_process.start(QCoreApplication::applicationFilePath(), args);
    }
    bool listen(const QString& socket, bool asNobody) {
        QStringList args{"--listen", socket};
        if (asNobody)
            args << "--as-nobody";
        m_process.start(QCoreApplication::applicationFilePath(), args);
        return nextLine() == "Listening";
    }
    // The next line it says, running this program's event loop meanwhile.
    QByteArray nextLine(int timeoutMs = 10000) {
        QElapsedTimer waited;
        waited.start();
        while (!m_process.canReadLine() && waited.elapsed() < timeoutMs) {
            if (m_process.state() == QProcess::NotRunning && !m_process.canReadLine())
                break;
            QTest::qWait(10);
        }
        return m_process.readLine().trimmed();
    }
    QByteArray rest() {
        m_process.closeWriteChannel();
        m_process.waitForFinished();
        return m_process.readAll();
    }

private:
    QProcess m_process;
};

// A socket file left behind by a copy that crashed: bound once, nobody listening.
bool leaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

} // namespace

class TestInstanceChannel : public QObject {
    Q_OBJECT

private slots:
    void laterStartHandsItsRequestOver_data();
    void laterStartHandsItsRequestOver();
    void socketIsForTheUserAlone();
    void staleSocketDoesNotBlockANewStart();
    void copyThatDoesNotAnswerIsReported();
    void brokenConnectionsHoldNothingUp();
    void otherUsersStartIsRefused();
    void otherUsersCopyIsNotHandedAnything();
    void socketInTheRuntimeFolder();

private:
    QString socketIn(const TempProgramFolder& folder) const { return folder.path() + "/dialdex-test"; }
};

void TestInstanceChannel::laterStartHandsItsRequestOver_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("received");
    QTest::newRow("plain start") << QByteArray() << QByteArray();
    QTest::newRow("link") << QByteArray("tel:+44-113-555-0160\0", 21) << QByteArray("tel:+44-113-555-0160\0", 21);
    QTest::newRow("bytes as they are") << QByteArray("tel:1\r\n\xff;H0\0x\0", 14)
                                       << QByteArray("tel:1\r\n\xff;H0\0x\0", 14);
    QTest::newRow("longest request") << QByteArray(InstanceChannel::MaxRequestSize, 'a')
                                     << QByteArray(InstanceChannel::MaxRequestSize, 'a');
    QTest::newRow("longer one cut") << QByteArray(InstanceChannel::MaxRequestSize + 10, 'b')
                                    << QByteArray(InstanceChannel::MaxRequestSize, 'b');
}

void TestInstanceChannel::laterStartHandsItsRequestOver() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, received);
    TempProgramFolder folder;
    InstanceChannel first(socketIn(folder));
    QCOMPARE(first.handOverOrListen("first's own"), InstanceChannel::Outcome::Listening);
    QSignalSpy requests(&first, &InstanceChannel::requested);

    OtherStart later;
    later.handOver(socketIn(folder), request);
    QCOMPARE(later.nextLine(), QByteArray("HandedOver"));
    QTRY_COMPARE(requests.size(), 1);
    QCOMPARE(requests.first().first().toByteArray(), received);
}

void TestInstanceChannel::socketIsForTheUserAlone() {
    TempProgramFolder folder;
    InstanceChannel first(socketIn(folder));
    QCOMPARE(first.handOverOrListen({}), InstanceChannel::Outcome::Listening);
    QCOMPARE(fileModeOf(socketIn(folder)) & 077, 0);
    // The lock that kept other starts out while the socket was taken is gone again.
    QCOMPARE(folder.entries(), std::vector<std::string>{"dialdex-test"});
}

void TestInstanceChannel::staleSocketDoesNotBlockANewStart() {
    TempProgramFolder folder;
    QVERIFY(leaveStaleSocket(socketIn(folder)));
    InstanceChannel next(socketIn(folder));
    QCOMPARE(next.handOverOrListen({}), InstanceChannel::Outcome::Listening);

    QSignalSpy requests(&next, &InstanceChannel::requested);
    OtherStart later;
    later.handOver(socketIn(folder), "tel:1");
    QCOMPARE(later.nextLine(), QByteArray("HandedOver"));
    QTRY_COMPARE(requests.size(), 1);
}

void TestInstanceChannel::copyThatDoesNotAnswerIsReported() {
    TempProgramFolder folder;
    // A copy that hangs: the socket accepts, but nothing reads or answers.
    QLocalServer hung;
    QVERIFY(hung.listen(socketIn(folder)));
    OtherStart later;
    later.handOver(socketIn(folder), "tel:1");
    QCOMPARE(later.nextLine(20000), QByteArray("NotAnswering"));
    // The hung copy's socket is left to it.
    QVERIFY(folder.exists("dialdex-test"));
}

void TestInstanceChannel::brokenConnectionsHoldNothingUp() {
    TempProgramFolder folder;
    InstanceChannel first(socketIn(folder));
    QCOMPARE(first.handOverOrListen({}), InstanceChannel::Outcome::Listening);
    QSignalSpy requests(&first, &InstanceChannel::requested);

    QLocalSocket silent;
    silent.connectToServer(socketIn(folder));
    QVERIFY(silent.waitForConnected(1000));
    QLocalSocket halfFrame;
    halfFrame.connectToServer(socketIn(folder));
    QVERIFY(halfFrame.waitForConnected(1000));
    halfFrame.write(QByteArray("\0\0\0\x10tel:", 8));
    QLocalSocket tooLong;
    tooLong.connectToServer(socketIn(folder));
    QVERIFY(tooLong.waitForConnected(1000));
    tooLong.write(QByteArray("\xff\xff\xff\xff", 4));

    // A start meanwhile is answered all the same.
    OtherStart later;
    later.handOver(socketIn(folder), "tel:2");
    QCOMPARE(later.nextLine(), QByteArray("HandedOver"));
    QTRY_COMPARE(requests.size(), 1);
    QCOMPARE(requests.first().first().toByteArray(), QByteArray("tel:2"));

    // The broken ones are dropped without a request.
    QTRY_COMPARE(tooLong.state(), QLocalSocket::UnconnectedState);
    QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QLocalSocket::UnconnectedState, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(halfFrame.state(), QLocalSocket::UnconnectedState, 5000);
    QCOMPARE(requests.size(), 1);
}

void TestInstanceChannel::otherUsersStartIsRefused() {
    if (::geteuid() != 0)
        QSKIP("needs the superuser to start as another user");
    TempProgramFolder folder;
    InstanceChannel first(socketIn(folder));
    QCOMPARE(first.handOverOrListen({}), InstanceChannel::Outcome::Listening);
    QSignalSpy requests(&first, &InstanceChannel::requested);
    // Even with the file modes opened up, the other user's request is not taken.
    QVERIFY(::chmod(folder.path().toLocal8Bit().constData(), 0777) == 0);
    QVERIFY(::chmod(socketIn(folder).toLocal8Bit().constData(), 0777) == 0);

    OtherStart foreign;
    foreign.send(socketIn(folder), "tel:1", true);
    QCOMPARE(foreign.nextLine(), QByteArray("dropped"));
    QCOMPARE(requests.size(), 0);
    // The same request from this user is taken.
    OtherStart own;
    own.send(socketIn(folder), "tel:1", false);
    QCOMPARE(own.nextLine(), QByteArray("answered"));
    QTRY_COMPARE(requests.size(), 1);
}

void TestInstanceChannel::otherUsersCopyIsNotHandedAnything() {
    if (::geteuid() != 0)
        QSKIP("needs the superuser to start as another user");
    TempProgramFolder folder;
    QVERIFY(::chmod(folder.path().toLocal8Bit().constData(), 0777) == 0);
    OtherStart foreign;
    QVERIFY(foreign.listen(socketIn(folder), true));

    InstanceChannel mine(socketIn(folder));
    QCOMPARE(mine.handOverOrListen("tel:1"), InstanceChannel::Outcome::Alone);
    QCOMPARE(foreign.rest(), QByteArray());
}

void TestInstanceChannel::socketInTheRuntimeFolder() {
    TempProgramFolder runtime;
    QVERIFY(::chmod(runtime.path().toLocal8Bit().constData(), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QCOMPARE(InstanceChannel::socketPathFor("dialdex-x"), runtime.path() + "/dialdex-x");
    qunsetenv("XDG_RUNTIME_DIR");

    InstanceChannel nowhere{QString()};
    QCOMPARE(nowhere.handOverOrListen("tel:1"), InstanceChannel::Outcome::Alone);
}

int main(int argc, char** argv) {
    if (isOtherStart(argc, argv))
        return runOtherStart(argc, argv);
    QCoreApplication app(argc, argv);
    TestInstanceChannel test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_InstanceChannel.moc"
