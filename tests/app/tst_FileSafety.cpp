#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"
#include "support/core/ChildProcess.h"
#include "widgets/GridView.h"
#include "widgets/TabStrip.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include <csignal>
#include <filesystem>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string sampleList = "Name,Phone,Tab\r\nZoe,555 0101,Work\r\nAdam,555 0102,Home\r\n";
const std::string storedSettings = "; mine\r\n[Window]\r\nTop=50\r\nLeft=60\r\n[Modem]\r\nInit=X7\r\nColumn=Phone\r\n"
                                   "[Sort]\r\nOn=1\r\n[Ports]\r\nCOM1=/dev/ttyACM0\r\n";

std::string commasAndLines(int commas, int lines) {
    std::string text(static_cast<size_t>(commas), ',');
    text += "x\r\n";
    for (int i = 0; i < lines; ++i)
        text += "\r\n";
    return text;
}

// The settings file's lines but the window's width.
QStringList withoutWidth(const std::string& settings) {
    QStringList lines = QString::fromStdString(settings).split("\r\n");
    lines.removeIf([](const QString& line) { return line.startsWith("Width="); });
    return lines;
}

// Names created and renamed into the folder while it is watched.
class FolderWatch {
public:
    explicit FolderWatch(const QString& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(m_fd, folder.toLocal8Bit().constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~FolderWatch() { close(m_fd); }
    QStringList events() {
        QStringList seen;
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = read(m_fd, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len > 0)
                    seen << QString((event->mask & IN_MOVED_TO) ? "renamed to " : "created ") + event->name;
                p += sizeof(inotify_event) + event->len;
            }
        return seen;
    }

private:
    int m_fd;
};

} // namespace

class TestFileSafety : public QObject {
    Q_OBJECT

private slots:
    void refusedListStartsAsWithoutOne_data();
    void refusedListStartsAsWithoutOne();
    void staleTemporariesGoAtStart();
    void closeReplacesTheSettingsFileOnce();
    void settingsThatCannotBeWrittenStayAsTheyWere();
};

void TestFileSafety::refusedListStartsAsWithoutOne_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a pipe") << 0 << " is not a regular file";
    QTest::newRow("a link to an endless device") << 1 << " is not a regular file";
    QTest::newRow("a wide line and many empty lines")
        << 2 << " is too big to load: more than 16,777,216 cells (rows times columns)";
    QTest::newRow("too many columns") << 3 << " is too big to load: more than 32,766 columns";
}

void TestFileSafety::refusedListStartsAsWithoutOne() {
    QFETCH(int, kind);
    QFETCH(QString, refusal);
    ScriptedDialogs dialogs;

    // A run with a good list leaves the settings as the program writes them.
    std::string settings;
    {
        RunningProgram first;
        first.writePhoneList(sampleList);
        first.writeSettings(storedSettings);
        first.start();
        first.closeMainWindow();
        settings = first.settings();
    }
    QVERIFY(dialogs.messages().isEmpty());

    RunningProgram program;
    program.writeSettings(settings);
    const std::string list = program.folder().phoneListPath().toStdString();
    if (kind == 0)
        QCOMPARE(mkfifo(list.c_str(), 0600), 0);
    else if (kind == 1)
        fs::create_symlink("/dev/zero", list);
    else if (kind == 2)
        program.writePhoneList(commasAndLines(20000, 20000));
    else
        program.writePhoneList(commasAndLines(40000, 1));
    program.start();

    QCOMPARE(dialogs.texts(), QStringList{"File " + program.folder().phoneListPath() + refusal + "."});
    TForm1& form = program.form();
    QCOMPARE(program.grid().table().ColCount(), 1);
    QCOMPARE(program.grid().table().RowCount(), 2);
    QCOMPARE(form.TabSet->TabIndex(), 0);
    // Start-up went on: the settings reached their controls.
    QCOMPARE(form.pos(), QPoint(60, 50));
    QCOMPARE(form.ModemDlg->InitBox->text(), QStringLiteral("X7"));
    QVERIFY(form.SortBtn->isChecked());

    // Nothing start-up could not use is written over: the settings come back as they were, but for the window's
    // width, which the fitting sets from the columns shown.
    program.closeMainWindow();
    QCOMPARE(withoutWidth(program.settings()), withoutWidth(settings));
}

void TestFileSafety::staleTemporariesGoAtStart() {
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList(sampleList);
    const std::string gone = std::to_string(testsupport::goneProcess());
    const QString staleList = QString::fromStdString(".dialdex.csv." + gone + ".abcdefghij012345.tmp");
    const QString staleSettings = QString::fromStdString(".dialdex.INI." + gone + ".0123456789abcdef.tmp");
    const QString formerStale = QString::fromStdString(".dialdex.csv.tmp" + gone + "-0");
    const QString running =
        QString::fromStdString(".dialdex.csv." + std::to_string(getppid()) + ".abcdefghij012345.tmp");
    for (const QString& name : {staleList, staleSettings, formerStale, running})
        program.folder().writeFile(name, "half a save");
    program.start();
    QVERIFY(dialogs.messages().isEmpty());
    QVERIFY(!program.folder().exists(staleList));
    QVERIFY(!program.folder().exists(staleSettings));
    QVERIFY(!program.folder().exists(formerStale));
    QVERIFY(program.folder().exists(running));
    QCOMPARE(program.grid().table().RowCount(), 3);
}

void TestFileSafety::closeReplacesTheSettingsFileOnce() {
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList(sampleList);
    program.writeSettings(storedSettings);
    program.start();
    FolderWatch watch(program.folder().path());
    program.closeMainWindow();
    const QStringList events = watch.events();
    QCOMPARE(events.size(), 2);
    QVERIFY2(events.at(0).startsWith("created .dialdex.INI."), qPrintable(events.join(", ")));
    QCOMPARE(events.at(1), QStringLiteral("renamed to dialdex.INI"));
    QVERIFY(program.settings().find("Width=") != std::string::npos);
}

void TestFileSafety::settingsThatCannotBeWrittenStayAsTheyWere() {
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList(sampleList);
    // Longer than the room the disk has left (played here by a limit on file sizes).
    const std::string stored = "; " + std::string(6000, 'c') + "\r\n" + storedSettings;
    program.writeSettings(stored);
    program.start();

    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    limited.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limited);
    program.closeMainWindow();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(dialogs.texts(), QStringList{"Unable to write to " + program.folder().settingsPath() + "."});
    QCOMPARE(program.settings(), stored);
    QCOMPARE(program.folder().entries(), (std::vector<std::string>{"dialdex.INI", "dialdex.csv"}));
}

QTEST_MAIN(TestFileSafety)
#include "tst_FileSafety.moc"
