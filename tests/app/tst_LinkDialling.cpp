#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "app/SingleInstance.h"
#include "io/SerialLink.h"
#include "modemsim/SimulatedModem.h"
#include "support/ModemRig.h"
#include "support/ModemTesting.h"
#include "support/RunningProgram.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedDialogs.h"
#include "widgets/ErrorBoundary.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using dialdex::SerialLink;

namespace {

const QStringList StartLines{"AT", "AT", "ATZ", "ATC0"};

// Links dial unasked here, so these tests see what is dialled; the question has tests of its own.
const std::string LinksUnasked = "[Dialling]\r\nDialLinksWithoutAsking=1\r\n";

// The program on a line to the simulated modem, with links dialled unasked. modemKeys: key lines of "Modem".
struct LinkRig : ModemRig {
    explicit LinkRig(const std::string& modemKeys = {}, const QString& com1 = {})
        : ModemRig(modemKeys + LinksUnasked, oneNumber, com1) {}
};

// The note a link left, or empty.
QString linkNote(ModemRig& rig) {
    auto* note = rig.form().findChild<QMessageBox*>("LinkNote");
    return note && note->isVisible() ? note->text() : QString();
}

// A later start of the program on the same list: the real program, copied to where the rig's program runs from.
class LaterStart {
public:
    explicit LaterStart(ModemRig& rig) : m_path(rig.program().folder().executablePath()) {
        if (!QFile::exists(m_path))
            QFile::copy(QStringLiteral(DIALDEX_PROGRAM), m_path);
    }
    ~LaterStart() {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Starts it and lets the rig's program answer meanwhile; its exit code, or -1 when it did not end.
    int run(const QStringList& arguments) {
        start(arguments);
        QElapsedTimer waited;
        waited.start();
        while (m_process.state() != QProcess::NotRunning && waited.elapsed() < 20000)
            QTest::qWait(10);
        if (m_process.state() != QProcess::NotRunning || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }
    void start(const QStringList& arguments) { m_process.start(m_path, arguments); }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // What it says on its error output within the time, while the rig's program gets no chance to answer.
    QByteArray firstErrorWithoutAnswering(int timeoutMs) {
        m_process.setReadChannel(QProcess::StandardError);
        while (!m_process.canReadLine() && m_process.waitForReadyRead(timeoutMs)) {
        }
        return m_process.readLine();
    }

private:
    QString m_path;
    QProcess m_process;
};

} // namespace

class TestLinkDialling : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void linkDialsLikeAnEntry_data();
    void linkDialsLikeAnEntry();
    void hostileLinkSendsNothing_data();
    void hostileLinkSendsNothing();
    void modemThatCannotDialIsReported_data();
    void modemThatCannotDialIsReported();
    void linkRedialsOnBusy();
    void linkIsNotDialledInEditMode();
    void startWithALinkDialsOnceTheModemIsReady_data();
    void startWithALinkDialsOnceTheModemIsReady();
    void laterStartHandsItsLinkToTheRunningCopy();
    void laterPlainStartBringsTheWindowToTheFront();
    void laterStartWithBadArgumentsIsRefusedByTheRunningCopy_data();
    void laterStartWithBadArgumentsIsRefusedByTheRunningCopy();
    void startAfterTheWindowClosedIsACopyOfItsOwn();
    void copyThatDoesNotAnswerIsNamed();

private:
    ScratchFolder m_runtime;
};

void TestLinkDialling::initTestCase() {
    // The copies of these tests find each other here, never a Dialdex the user runs.
    QVERIFY(::chmod(m_runtime.path().toLocal8Bit().constData(), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
}

void TestLinkDialling::linkDialsLikeAnEntry_data() {
    QTest::addColumn<std::string>("modemKeys");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("line");
    QTest::newRow("global number") << std::string() << "tel:+44-113-555-0160"
                                   << "ATDT+441135550160;H0";
    QTest::newRow("local number gets the prefix") << std::string("Prefix=9\r\n") << "tel:0113-555-0160"
                                                  << "ATDT901135550160;H0";
    QTest::newRow("global number gets none") << std::string("Prefix=9\r\n") << "tel:+44-113-555-0160"
                                             << "ATDT+441135550160;H0";
    QTest::newRow("callto with extension") << std::string() << "callto://+44 113 555 0160;ext=42"
                                           << "ATDT+441135550160,,42;H0";
    QTest::newRow("number context") << std::string("Prefix=9\r\n") << "tel:555-0160;phone-context=+44-113"
                                    << "ATDT+441135550160;H0";
    QTest::newRow("dial, command-mode and hang-up texts")
        << std::string("Start=DP\r\nCommandMode=;;\r\nEnd=H1\r\n") << "tel:0113%20555%200160"
        << "ATDP01135550160;;H1";
}

void TestLinkDialling::linkDialsLikeAnEntry() {
    QFETCH(std::string, modemKeys);
    QFETCH(QString, link);
    QFETCH(QString, line);
    LinkRig rig(modemKeys);
    QVERIFY(rig.modem.isValid());
    rig.startAsEntry();
    QCOMPARE(rig.heardAfter(), StartLines);

    rig.form().dialLink(link.toStdString());
    QCOMPARE(rig.heardAfter(), StartLines + QStringList{line});
    QVERIFY(!rig.port().PortOpen());
    QVERIFY(rig.dialogs.messages().isEmpty());
}

void TestLinkDialling::hostileLinkSendsNothing_data() {
    QTest::addColumn<QByteArray>("link");
    QTest::addColumn<QString>("message");
    QTest::newRow("malformed parameter") << QByteArray("tel:123;H0 ATZ")
                                         << "Cannot dial tel:123;H0 ATZ: the parameter \"H0 ATZ\" is malformed.";
    QTest::newRow("escaped semicolon") << QByteArray("tel:123%3BATH1")
                                       << "Cannot dial tel:123%3BATH1: \";\" is not a dial character.";
    QTest::newRow("carriage return") << QByteArray("tel:123\rATZ")
                                     << "Cannot dial tel:123%0DATZ: \"%0D\" is not a dial character.";
    QTest::newRow("escaped carriage return")
        << QByteArray("tel:1%0DAT&F") << "Cannot dial tel:1%0DAT&F: \"%0D\" is not a dial character.";
    QTest::newRow("letters") << QByteArray("tel:0800-FLOWERS")
                             << "Cannot dial tel:0800-FLOWERS: \"F\" is not a dial character.";
    QTest::newRow("over-long number") << QByteArray("tel:" + QByteArray(41, '7'))
                                      << "Cannot dial tel:" + QString(41, '7') +
                                             ": the number is longer than 40 dial characters.";
    QTest::newRow("command in the extension") << QByteArray("tel:123;ext=9%0DATH")
                                              << "Cannot dial tel:123;ext=9%0DATH: the extension \"9%0DATH\" is not a "
                                                 "number.";
    QTest::newRow("not a phone link") << QByteArray("https://example.org/")
                                      << "Cannot dial https://example.org/: it is not a tel: or callto: link.";
}

void TestLinkDialling::hostileLinkSendsNothing() {
    QFETCH(QByteArray, link);
    QFETCH(QString, message);
    LinkRig rig;
    QVERIFY(rig.modem.isValid());
    rig.startAsEntry();
    QCOMPARE(rig.heardAfter(), StartLines);

    runGuarded([&] { rig.form().dialLink(link.toStdString()); });
    QCOMPARE(rig.dialogs.texts(), QStringList{message});
    QCOMPARE(rig.dialogs.messages().first().caption, QStringLiteral("Dialdex"));
    QCOMPARE(rig.heardAfter(), StartLines);
    QCOMPARE(rig.form().dialCommand(), std::string());
}

void TestLinkDialling::modemThatCannotDialIsReported_data() {
    QTest::addColumn<std::string>("modemKeys");
    QTest::addColumn<bool>("portAvailable");
    QTest::addColumn<int>("startWarnings");
    QTest::addColumn<bool>("initialisedForTheDial");
    QTest::newRow("modem disabled") << std::string("Enabled=0\r\n") << true << 0 << false;
    QTest::newRow("port unavailable") << std::string("Enabled=1\r\n") << false << 1 << false;
    // Initialised for the dial, whose own warning is the one, not two.
    QTest::newRow("port unavailable, initialised at each dial")
        << std::string("Enabled=1\r\nStartInit=0\r\n") << false << 1 << true;
}

// The note names the device and says why: the modem is off, or the device is not there. A note, not a box that
// waits: links come from other programs and must not hold up the window.
void TestLinkDialling::modemThatCannotDialIsReported() {
    QFETCH(std::string, modemKeys);
    QFETCH(bool, portAvailable);
    QFETCH(int, startWarnings);
    QFETCH(bool, initialisedForTheDial);
    const QString noModem = QStringLiteral("/dev/null/no-modem");
    LinkRig rig(modemKeys, portAvailable ? QString() : noModem);
    QVERIFY(rig.modem.isValid());
    rig.startAsEntry();
    const QString warning =
        portAvailable ? portWarning(rig.modem.slavePath(), ModemDisabled) : portWarning(noModem, NoDevice);
    QCOMPARE(rig.dialogs.texts(), QStringList(startWarnings, warning));
    rig.dialogs.clear();

    rig.form().dialLink("tel:+44-113-555-0160");
    QCOMPARE(linkNote(rig), initialisedForTheDial ? QString() : warning);
    QCOMPARE(rig.dialogs.texts(), initialisedForTheDial ? QStringList{warning} : QStringList());
    QCOMPARE(rig.heardAfter(), QStringList());
}

void TestLinkDialling::linkRedialsOnBusy() {
    LinkRig rig;
    QVERIFY(rig.modem.isValid());
    rig.startAsEntry();
    // The entry's call is still waiting for the far end; the link's line ends it (NO CARRIER, which lets nothing go)
    // and is a call of its own rather than more digits.
    rig.modem.hayes.setAnswerDelay(std::chrono::minutes(10));
    rig.program().click("RetryBtn");
    QCOMPARE(rig.heardAfter(), StartLines + QStringList{"ATDT0123 456"});

    // The link's line replaces the entry's, and "BUSY" dials it again until the modem connects.
    rig.modem.hayes.setAnswerDelay(std::chrono::milliseconds(0));
    rig.modem.hayes.setBusyCount(2);
    rig.form().dialLink("tel:+44-113-555-0160");
    const QStringList dialled{"ATDT0123 456", "ATDT+441135550160", "ATDT+441135550160", "ATDT+441135550160"};
    QCOMPARE(rig.heardAfter(20 * PollMs), StartLines + dialled);
    QVERIFY(rig.port().PortOpen());
    QCOMPARE(rig.form().dialCommand(), std::string("ATDT+441135550160"));
    QVERIFY(rig.dialogs.messages().isEmpty());
}

void TestLinkDialling::linkIsNotDialledInEditMode() {
    LinkRig rig;
    QVERIFY(rig.modem.isValid());
    rig.startAsEntry();
    rig.program().click("EditBtn");
    QVERIFY(rig.program().button("EditBtn")->isChecked());

    // Nothing dials while the list is edited, a link from outside neither: one note says so, and leaving edit mode
    // dials nothing either.
    rig.program().click("TelBtn");
    rig.form().linkArrived("tel:0113-555-0160", false);
    QCOMPARE(linkNote(rig),
             QStringLiteral("The list is being edited: leave edit mode and open the link again to dial it"));
    rig.program().click("EditBtn");
    QVERIFY(!rig.program().button("EditBtn")->isChecked());
    QCOMPARE(rig.heardAfter(), StartLines);
}

void TestLinkDialling::startWithALinkDialsOnceTheModemIsReady_data() {
    QTest::addColumn<std::string>("modemKeys");
    QTest::addColumn<bool>("portAvailable");
    QTest::addColumn<QStringList>("heard");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("initialised at start")
        << std::string("Enabled=1\r\n") << true << StartLines + QStringList{"ATDT+441135550160;H0"} << QStringList();
    QTest::newRow("not initialised twice") << std::string("Enabled=1\r\nStartInit=0\r\n") << true
                                           << StartLines + QStringList{"ATDT+441135550160;H0"} << QStringList();
    QTest::newRow("port unavailable warns once") << std::string("Enabled=1\r\n") << false << QStringList()
                                                 << QStringList{portWarning("/dev/null/no-modem", NoDevice)};
    // The device is the pseudo-terminal's, known only once the rig is made.
    QTest::newRow("modem disabled warns") << std::string("Enabled=0\r\n") << true << QStringList() << QStringList();
}

void TestLinkDialling::startWithALinkDialsOnceTheModemIsReady() {
    QFETCH(std::string, modemKeys);
    QFETCH(bool, portAvailable);
    QFETCH(QStringList, heard);
    QFETCH(QStringList, messages);
    LinkRig rig(modemKeys, portAvailable ? QString() : QStringLiteral("/dev/null/no-modem"));
    QVERIFY(rig.modem.isValid());
    rig.startAsEntry({"tel:+44-113-555-0160"});
    QVERIFY(!rig.instance()->finished());
    QCOMPARE(rig.heardAfter(), heard);
    QCOMPARE(rig.dialogs.texts(), messages);
    // The modem that is off is said in a note.
    QCOMPARE(linkNote(rig),
             modemKeys == "Enabled=0\r\n" ? portWarning(rig.modem.slavePath(), ModemDisabled) : QString());
}

void TestLinkDialling::laterStartHandsItsLinkToTheRunningCopy() {
    LinkRig rig;
    QVERIFY(rig.modem.isValid());
    rig.startAsEntry();
    QCOMPARE(rig.heardAfter(), StartLines);
    rig.form().showMinimized();

    LaterStart later(rig);
    QCOMPARE(later.run({"tel:+44-113-555-0160"}), 0);
    QCOMPARE(rig.heardAfter(), StartLines + QStringList{"ATDT+441135550160;H0"});
    QVERIFY(!rig.form().isMinimized());
    QVERIFY(rig.dialogs.messages().isEmpty());
}

void TestLinkDialling::laterPlainStartBringsTheWindowToTheFront() {
    LinkRig rig;
    QVERIFY(rig.modem.isValid());
    rig.startAsEntry();
    rig.form().showMinimized();
    QVERIFY(rig.form().isMinimized());

    LaterStart later(rig);
    QCOMPARE(later.run({}), 0);
    QTRY_VERIFY(!rig.form().isMinimized());
    QVERIFY(rig.form().isVisible());
    QCOMPARE(rig.heardAfter(), StartLines);
    QVERIFY(rig.dialogs.messages().isEmpty());
}

void TestLinkDialling::laterStartWithBadArgumentsIsRefusedByTheRunningCopy_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("command in the link") << QStringList{"tel:5550160;H0 ATZ"}
                                         << "Cannot dial tel:5550160;H0 ATZ: the parameter \"H0 ATZ\" is malformed.";
    QTest::newRow("carriage return") << QStringList{"tel:1\rATZ"}
                                     << "Cannot dial tel:1%0DATZ: \"%0D\" is not a dial character.";
    QTest::newRow("two links") << QStringList{"tel:1", "tel:2"} << "Dialdex dials one link at a time.";
}

void TestLinkDialling::laterStartWithBadArgumentsIsRefusedByTheRunningCopy() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    LinkRig rig;
    QVERIFY(rig.modem.isValid());
    rig.startAsEntry();

    LaterStart later(rig);
    QCOMPARE(later.run(arguments), 0);
    // Said in a note: the channel the link came through is never held up by a box that waits.
    QTRY_COMPARE(linkNote(rig), message);
    QVERIFY(rig.dialogs.messages().isEmpty());
    QCOMPARE(rig.heardAfter(), StartLines);
}

void TestLinkDialling::startAfterTheWindowClosedIsACopyOfItsOwn() {
    LinkRig rig;
    QVERIFY(rig.modem.isValid());
    rig.startAsEntry();
    QCOMPARE(rig.heardAfter(), StartLines);
    rig.program().closeMainWindow();

    LaterStart later(rig);
    later.start({"tel:+44-113-555-0160"});
    QCOMPARE(rig.heardAfter(20000, 2 * StartLines.size() + 1),
             StartLines + StartLines + QStringList{"ATDT+441135550160;H0"});
    QVERIFY(later.isRunning());
}

void TestLinkDialling::copyThatDoesNotAnswerIsNamed() {
    LinkRig rig;
    QVERIFY(rig.modem.isValid());
    rig.startAsEntry();

    // The rig's program is kept busy, as a hung copy would be.
    LaterStart later(rig);
    later.start({"tel:+44-113-555-0160"});
    QCOMPARE(later.firstErrorWithoutAnswering(20000), "Dialdex is already running on " +
                                                          rig.program().folder().phoneListPath().toUtf8() +
                                                          " but does not answer\n");
    QVERIFY(later.isRunning()); // its warning waits for the user
}

QTEST_MAIN(TestLinkDialling)

#include "tst_LinkDialling.moc"
