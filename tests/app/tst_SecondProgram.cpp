#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "support/ModemTesting.h"
#include "support/PtyPair.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Where minicom keeps its lock files, as Debian builds it.
const QString LockFolder = QStringLiteral("/var/lock");

// minicom on a device, run under script(1) so that it has a terminal of its own, holding the device with its
// UUCP lock file as it does for any user.
class MinicomSession {
public:
    static QString missing() {
        if (QStandardPaths::findExecutable("minicom").isEmpty())
            return "minicom is not installed (scripts/install-deps installs it)";
        if (QStandardPaths::findExecutable("script").isEmpty())
            return "script is not installed (Debian's bsdutils has it)";
        return {};
    }

    ~MinicomSession() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Starts minicom on the device (below /dev) and waits for its lock; false when none comes.
    bool start(const QString& device) {
        m_lockPath = LockFolder + "/LCK.." + device.mid(5).replace('/', '_');
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TERM", "vt100");
        m_process.setProcessEnvironment(environment);
        m_process.start("script", {"-qfc", "minicom -D " + device, "/dev/null"});
        const QDeadlineTimer deadline(10000);
        while (!QFile::exists(m_lockPath)) {
            if (deadline.hasExpired() || m_process.waitForFinished(50))
                return false;
        }
        return true;
    }

    // Quits as a user does (Ctrl-A X, then Enter for "Yes"); false when minicom stays.
    bool quit() {
        m_process.write("\x01x");
        QTest::qWait(500);
        m_process.write("\r");
        return m_process.waitForFinished(10000);
    }

    QString lockPath() const { return m_lockPath; }

private:
    QProcess m_process;
    QString m_lockPath;
};

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSecondProgram : public QObject {
    Q_OBJECT

private slots:
    void portHeldByMinicomIsLeftToIt();
};

// While minicom has the port, the program's start-up warns and sends nothing into minicom's session, and
// minicom's lock stays as minicom wrote it. Once minicom has quit, the next close of the modem setup initialises.
void TestSecondProgram::portHeldByMinicomIsLeftToIt() {
    const QString missing = MinicomSession::missing();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    PtyPair line(PtyPair::SlaveMode::Default);
    QVERIFY(line.isValid());
    MinicomSession minicom;
    QVERIFY2(minicom.start(line.slavePath()), "minicom did not lock the device");
    const QByteArray lock = fileBytes(minicom.lockPath());
    QCOMPARE(lock.size(), 11);
    // minicom's own greeting to the modem.
    line.readFor(1000);

    ScriptedDialogs dialogs;
    RunningProgram program = startProgram("Name,Phone\r\nZoe,5551234\r\n", modemSettings(line.slavePath()));
    QCOMPARE(dialogs.texts(), QStringList{"Com port could not be initialised"});
    QVERIFY(!program.modemDialog().ModemReady());
    QCOMPARE(line.readFor(500), QByteArray());
    QCOMPARE(fileBytes(minicom.lockPath()), lock);

    QVERIFY2(minicom.quit(), "minicom did not quit");
    QVERIFY(!QFile::exists(minicom.lockPath()));
    line.readFor(200);
    TModemDlg& dialog = program.modemDialog();
    program.trigger("Modem");
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.close();
    COMPARE_RECEIVED(line, defaultInitLines);
    QVERIFY(dialog.ModemReady());
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY(!QFile::exists(minicom.lockPath()));
}

QTEST_MAIN(TestSecondProgram)

#include "tst_SecondProgram.moc"
