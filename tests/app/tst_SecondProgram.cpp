#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "core/DeviceUsers.h"
#include "support/ModemLine.h"
#include "support/ModemTesting.h"
#include "support/RunningProgram.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Where Debian's serial programs keep their lock files.
const QString LockFolder = QStringLiteral("/var/lock");

// How a serial program of Debian's keeps others off a device, and what it says when it is kept off itself.
struct Peer {
    const char* program;
    enum class Lock { PathForm, BaseName, Flock } lock;
    // What it prints when the device is held by someone else.
    const char* refusal;
};

const Peer Peers[] = {
    {"minicom", Peer::Lock::PathForm, "is locked"},
    {"picocom", Peer::Lock::Flock, "cannot lock"},
    {"tio", Peer::Lock::Flock, "locked by another process"},
    {"cu", Peer::Lock::BaseName, "Line in use"},
    {"wvdial", Peer::Lock::BaseName, "Device or resource busy"},
};

const Peer& peerNamed(const QString& name) {
    for (const Peer& peer : Peers)
        if (name == peer.program)
            return peer;
    return Peers[0];
}

// One of those programs on a device, run under script(1) so that it has a terminal of its own, as a user runs it.
class PeerSession {
public:
    PeerSession(const Peer& peer, QString device) : m_peer(peer), m_device(std::move(device)) {}

    static QString missing(const Peer& peer) {
        if (QStandardPaths::findExecutable(peer.program).isEmpty())
            return QString("%1 is not installed (scripts/install-deps installs it)").arg(peer.program);
        if (QStandardPaths::findExecutable("script").isEmpty())
            return "script is not installed (Debian's bsdutils has it)";
        return {};
    }

    ~PeerSession() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString lockPath() const {
        const QString base =
            m_peer.lock == Peer::Lock::PathForm ? m_device.mid(5).replace('/', '_') : QFileInfo(m_device).fileName();
        return LockFolder + "/LCK.." + base;
    }

    void start() {
        QString command;
        const QString name = m_peer.program;
        if (name == "minicom")
            command = "minicom -D " + m_device;
        else if (name == "picocom")
            command = "picocom -b 9600 " + m_device;
        else if (name == "tio")
            command = "tio -n " + m_device;
        else if (name == "cu")
            command = "cu -l " + m_device + " -s 9600";
        else
            command = "wvdial -C " + writeWvdialConfig();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TERM", "vt100");
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start("script", {"-qfc", command, "/dev/null"});
    }

    // Waits until it holds the device: its lock file, or its flock; false when it never does.
    bool holds() {
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (m_peer.lock == Peer::Lock::Flock ? dialdex::flockHolder(m_device.toStdString(), ::getpid()) != 0
                                                 : QFile::exists(lockPath()))
                return true;
            if (m_process.waitForFinished(50))
                return false;
        }
        return false;
    }

    // Everything it has printed so far.
    QByteArray output() {
        m_output += m_process.readAll();
        return m_output;
    }
    // Waits until it has said that the device is held by someone else; everything it printed.
    QByteArray waitForRefusal() {
        const QDeadlineTimer deadline(15000);
        while (!m_output.contains(m_peer.refusal) && !deadline.hasExpired()) {
            m_process.waitForReadyRead(100);
            m_output += m_process.readAll();
        }
        return m_output;
    }

    // Ends it as a user's interrupt would, and waits until its hold on the device is gone.
    bool quit() {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            return false;
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (dialdex::flockHolder(m_device.toStdString(), ::getpid()) == 0 && !lockHeldByLiveProcess())
                return true;
            QTest::qWait(50);
        }
        return false;
    }

private:
    bool lockHeldByLiveProcess() const {
        QFile lock(lockPath());
        if (!lock.open(QIODevice::ReadOnly))
            return false;
        const qint64 pid = lock.readAll().trimmed().toLongLong();
        return pid > 0 && ::kill(pid_t(pid), 0) == 0;
    }

    QString writeWvdialConfig() {
        const std::string config = "[Dialer Defaults]\nModem = " + m_device.toStdString() +
                                   "\nBaud = 9600\nInit1 = ATZ\nPhone = 5551234\nUsername = u\nPassword = p\n"
                                   "Stupid Mode = 1\nDial Timeout = 600\nCarrier Check = no\n";
        m_folder.writeFile("wvdial.conf", config);
        return m_folder.path() + "/wvdial.conf";
    }

    const Peer& m_peer;
    QString m_device;
    QProcess m_process;
    QByteArray m_output;
    ScratchFolder m_folder;
};

// The line settings a program would change when it got in.
bool sameLine(const termios& a, const termios& b) {
    return a.c_cflag == b.c_cflag && a.c_iflag == b.c_iflag && a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] &&
           a.c_cc[VTIME] == b.c_cc[VTIME];
}

// A line whose modem never completes a dial: a dial waits for the far end as long as a test runs.
class WaitingLine : public ModemLine {
public:
    WaitingLine() {
        hayes.setAnswerDelay(std::chrono::minutes(10));
        // cu runs as the uucp user, which may not open a pseudo-terminal of root's.
        ::chmod(slavePath().toLocal8Bit().constData(), 0666);
    }
};

} // namespace

class TestSecondProgram : public QObject {
    Q_OBJECT

private slots:
    void portHeldByAnotherProgramIsLeftToIt_data();
    void portHeldByAnotherProgramIsLeftToIt();
    void portHeldByUsKeepsTheOtherProgramOut_data();
    void portHeldByUsKeepsTheOtherProgramOut();
};

static void addPeers() {
    QTest::addColumn<QString>("program");
    for (const Peer& peer : Peers)
        QTest::newRow(peer.program) << QString(peer.program);
}

void TestSecondProgram::portHeldByAnotherProgramIsLeftToIt_data() {
    addPeers();
}

// While the other program has the port, the start-up warns, naming it, and sends nothing into its session; its
// line stays as it set it. Once it has quit, the next close of the modem setup initialises.
void TestSecondProgram::portHeldByAnotherProgramIsLeftToIt() {
    QFETCH(QString, program);
    const Peer& peer = peerNamed(program);
    const QString missing = PeerSession::missing(peer);
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    WaitingLine line;
    QVERIFY(line.isValid());
    // wvdial is tried while it waits for the modem to answer its ATZ: once it waits for a carrier on a line that has
    // no carrier signal, Debian's wvdial 1.61 may fail an assertion of its own and leave a lock of a process gone.
    const bool wvdial = peer.program == QStringLiteral("wvdial");
    if (wvdial)
        line.attach(nullptr);
    PeerSession other(peer, line.slavePath());
    other.start();
    QVERIFY2(other.holds(), "the other program did not take the device");
    // Its own greeting to the modem.
    line.readFor(wvdial ? 200 : 1500);
    const termios before = line.lineSettings();

    ScriptedDialogs dialogs;
    RunningProgram dialdex = startProgram("Name,Phone\r\nZoe,5551234\r\n", modemSettings(line.slavePath()));
    QCOMPARE(dialogs.texts().size(), 1);
    const QString warning = dialogs.texts().first();
    QVERIFY2(warning.startsWith(portWarning(line.slavePath(), "held by another program, " + program + " (process ")),
             qPrintable(warning));
    QVERIFY(!dialdex.modemDialog().ModemReady());
    // Nothing of ours; wvdial itself says ATZ again meanwhile.
    const QByteArray sent = line.readFor(500);
    QVERIFY2(wvdial ? !sent.contains("AT\r") : sent.isEmpty(), sent.constData());
    QVERIFY(sameLine(line.lineSettings(), before));

    QVERIFY2(other.quit(), "the other program did not let the device go");
    line.readFor(200);
    TModemDlg& dialog = dialdex.modemDialog();
    dialdex.trigger("Modem");
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.close();
    COMPARE_RECEIVED(line, defaultInitLines);
    QTRY_VERIFY(dialog.ModemReady());
    QCOMPARE(dialogs.messages().size(), 1);
}

void TestSecondProgram::portHeldByUsKeepsTheOtherProgramOut_data() {
    addPeers();
}

// While redial listens on the port, the other program is refused and sends nothing into our call, and the line
// keeps our settings.
void TestSecondProgram::portHeldByUsKeepsTheOtherProgramOut() {
    QFETCH(QString, program);
    const Peer& peer = peerNamed(program);
    const QString missing = PeerSession::missing(peer);
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    WaitingLine line;
    QVERIFY(line.isValid());
    ScriptedDialogs dialogs;
    RunningProgram dialdex = startProgram("Name,Phone\r\nZoe,5551234\r\n", modemSettings(line.slavePath()));
    COMPARE_RECEIVED(line, defaultInitLines);
    dialdex.clickCell(0, 1);
    dialdex.click("RetryBtn");
    COMPARE_RECEIVED(line, "ATDT5551234\r");
    QVERIFY(dialdex.modemDialog().PortOpen());
    const termios ours = line.lineSettings();

    PeerSession other(peer, line.slavePath());
    other.start();
    const QByteArray said = other.waitForRefusal();
    QVERIFY2(said.contains(peer.refusal), said.constData());
    QCOMPARE(line.readFor(500), QByteArray());
    QVERIFY(sameLine(line.lineSettings(), ours));
    QVERIFY(dialdex.modemDialog().PortOpen());
    QVERIFY(dialogs.messages().isEmpty());
}

QTEST_MAIN(TestSecondProgram)

#include "tst_SecondProgram.moc"
