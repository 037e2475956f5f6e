#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "support/GridMenus.h"
#include "support/RunningProgram.h"
#include "support/SampleLists.h"
#include "support/ScriptedDialogs.h"
#include "support/TableRows.h"
#include "support/core/ChildProcess.h"
#include "support/core/FailingReads.h"
#include "support/core/TableRows.h"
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

// While it lives, files see the process as the user nobody, who may not read a list of mode 0200 (root may read
// any file). Without root the process is an ordinary user already.
class ActingAsNobody {
public:
    ActingAsNobody() : m_changed(geteuid() == 0 && seteuid(65534) == 0) {}
    ~ActingAsNobody() {
        if (m_changed && seteuid(0) != 0)
            qFatal("cannot become root again");
    }
    ActingAsNobody(const ActingAsNobody&) = delete;
    ActingAsNobody& operator=(const ActingAsNobody&) = delete;
    bool unprivileged() const { return geteuid() != 0; }

private:
    bool m_changed;
};

// A list the start cannot read whole, each put in place in its own way.
enum class UnreadList { Pipe, TooManyColumns, Utf16, MayNotBeRead, ReadErrorAtOnce, ReadErrorPartWay, CtrlZInside };

// The phone list's bytes, or for a pipe what it is.
std::string listNow(RunningProgram& program) {
    struct stat info {};
    const std::string path = program.folder().phoneListPath().toStdString();
    if (lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode))
        return "a pipe";
    return program.phoneList();
}

} // namespace

Q_DECLARE_METATYPE(UnreadList)

class TestFileSafety : public QObject {
    Q_OBJECT

private slots:
    void refusedListStartsAsWithoutOne_data();
    void refusedListStartsAsWithoutOne();
    void listNotReadWholeIsNeverSavedOver_data();
    void listNotReadWholeIsNeverSavedOver();
    void listEndedByCtrlZLoadsAndSavesWithoutAWord();
    void byteOrderMarkKeepsTheTabsAndIsWrittenBack();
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
        first.writePhoneList(twoTabbedEntries);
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
    QCOMPARE(program.tabs().TabIndex(), 0);
    // Start-up went on: the settings reached their controls.
    QCOMPARE(form.pos(), QPoint(60, 50));
    QCOMPARE(program.modemDialog().InitBox->text(), QStringLiteral("X7"));
    QVERIFY(program.button("SortBtn")->isChecked());

    // Nothing start-up could not use is written over: the settings come back as they were, but for the window's
    // width, which the fitting sets from the columns shown.
    program.closeMainWindow();
    QCOMPARE(withoutWidth(program.settings()), withoutWidth(settings));
}

void TestFileSafety::listNotReadWholeIsNeverSavedOver_data() {
    QTest::addColumn<UnreadList>("kind");
    QTest::addColumn<QString>("loadMessage");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("rowsShown");
    const QString notLoaded = " was not loaded, so it is not overwritten";
    const QString readInPart = " was read only in part, so it is not overwritten";
    QTest::newRow("a pipe") << UnreadList::Pipe << " is not a regular file" << notLoaded << 2;
    QTest::newRow("too many columns") << UnreadList::TooManyColumns << " is too big to load: more than 32,766 columns"
                                      << notLoaded << 2;
    QTest::newRow("UTF-16") << UnreadList::Utf16
                            << " is UTF-16 text, which Dialdex cannot read: save it again as CSV with the character "
                               "set UTF-8"
                            << notLoaded << 2;
    QTest::newRow("mode 0200") << UnreadList::MayNotBeRead << " cannot be read: permission denied" << notLoaded << 2;
    QTest::newRow("a read error at once")
        << UnreadList::ReadErrorAtOnce << " cannot be read: input/output error" << notLoaded << 2;
    QTest::newRow("a read error part-way")
        << UnreadList::ReadErrorPartWay << " was read only in part: 6,553 rows, up to a read error: input/output error"
        << readInPart << 6553;
    QTest::newRow("a Ctrl-Z inside")
        << UnreadList::CtrlZInside << " was read only in part: 2 rows, up to a Ctrl-Z in line 3 with more text after it"
        << readInPart << 2;
}

void TestFileSafety::listNotReadWholeIsNeverSavedOver() {
    QFETCH(UnreadList, kind);
    QFETCH(QString, loadMessage);
    QFETCH(QString, refusal);
    QFETCH(int, rowsShown);
    ScriptedDialogs dialogs;
    RunningProgram program;
    const QString path = program.folder().phoneListPath();
    const std::string list = path.toStdString();
    switch (kind) {
    case UnreadList::Pipe:
        QCOMPARE(mkfifo(list.c_str(), 0600), 0);
        break;
    case UnreadList::TooManyColumns:
        program.writePhoneList(commasAndLines(40000, 1));
        break;
    case UnreadList::Utf16:
        program.writePhoneList(std::string("\xFF\xFEN\0a\0m\0e\0\r\0\n\0A\0n\0n\0\r\0\n\0", 22));
        break;
    case UnreadList::MayNotBeRead:
        program.writePhoneList(twoTabbedEntries);
        QCOMPARE(chmod(list.c_str(), 0200), 0);
        QCOMPARE(chmod(program.folder().path().toLocal8Bit().constData(), 0711), 0);
        break;
    case UnreadList::ReadErrorAtOnce:
        program.writePhoneList(twoTabbedEntries);
        break;
    case UnreadList::ReadErrorPartWay:
        program.writePhoneList(testsupport::twentyByteLines(20000));
        break;
    case UnreadList::CtrlZInside:
        program.writePhoneList("Name,Tab\r\nAnn,Home\r\n\x1A"
                               "Bob,Work\r\n");
        break;
    }
    {
        // The file is read 64 KiB at a time: two good reads give 6,553 whole lines of 20 bytes.
        std::unique_ptr<testsupport::FailingReads> failing;
        if (kind == UnreadList::ReadErrorAtOnce || kind == UnreadList::ReadErrorPartWay)
            failing = std::make_unique<testsupport::FailingReads>(list, kind == UnreadList::ReadErrorAtOnce ? 0 : 2);
        std::unique_ptr<ActingAsNobody> nobody;
        if (kind == UnreadList::MayNotBeRead) {
            nobody = std::make_unique<ActingAsNobody>();
            if (!nobody->unprivileged())
                QSKIP("cannot give up the right to read any file");
        }
        program.start();
    }
    const std::string before = listNow(program);
    QCOMPARE(dialogs.texts(), QStringList{"File " + path + loadMessage + "."});
    QCOMPARE(program.grid().table().RowCount(), rowsShown);

    // Save writes nothing and says why, by the button and by the menu.
    dialogs.clear();
    TForm1& form = program.form();
    program.click("SaveBtn");
    program.trigger("Save");
    QCOMPARE(dialogs.texts(), (QStringList{"File " + path + refusal, "File " + path + refusal}));
    QCOMPARE(dialogs.messages().first().caption, QStringLiteral("Warning"));
    QCOMPARE(dialogs.messages().first().icon, MessageIcon::Warning);
    QCOMPARE(listNow(program), before);

    // After edit mode the close asks as always; a save it cannot make leaves the choice to close without one.
    program.click("EditBtn");
    QVERIFY(program.button("EditBtn")->isChecked());
    dialogs.clear();
    dialogs.queueAnswer(MessageAnswer::Yes);
    dialogs.queueAnswer(MessageAnswer::No);
    program.closeMainWindow();
    QVERIFY(form.isVisible());
    QCOMPARE(dialogs.texts(),
             (QStringList{"Save Phone file ?", "File " + path + refusal + ".\nClose without saving ?"}));
    QCOMPARE(dialogs.messages().last().caption, QStringLiteral("Confirm"));
    QCOMPARE(dialogs.messages().last().buttons, MessageButtons::YesNo);
    QVERIFY(program.button("EditBtn")->isChecked());

    dialogs.clear();
    dialogs.queueAnswer(MessageAnswer::Yes);
    dialogs.queueAnswer(MessageAnswer::Yes);
    program.closeMainWindow();
    QVERIFY(!form.isVisible());
    QCOMPARE(dialogs.texts().size(), 2);
    QCOMPARE(listNow(program), before);
}

void TestFileSafety::listEndedByCtrlZLoadsAndSavesWithoutAWord() {
    ScriptedDialogs dialogs;
    // Old programs ended a file with a Ctrl-Z, sometimes with line ends and more of them after it.
    RunningProgram program = startProgram("Name,Tab\r\nAnn,Home\r\n\x1A\r\n\x1A\x1A");
    QVERIFY(dialogs.messages().isEmpty());
    QCOMPARE(rowsOf(program.grid().table()), (QStringList{"Name|Tab", "Ann|Home"}));
    program.click("SaveBtn");
    QVERIFY(dialogs.messages().isEmpty());
    QCOMPARE(program.phoneList(), std::string("Name,Tab\r\nAnn,Home\r\n"));
}

void TestFileSafety::byteOrderMarkKeepsTheTabsAndIsWrittenBack() {
    ScriptedDialogs dialogs;
    const std::string list = "\xEF\xBB\xBFTab,Name\r\nHome,Ann\r\nWork,Bob\r\n";
    RunningProgram program = startProgram(list);
    QVERIFY(dialogs.messages().isEmpty());
    QCOMPARE(program.cellText(0, 0), QStringLiteral("Tab"));
    QCOMPARE(tabNames(program.tabs()), (QStringList{"All", "Home", "Work"}));
    program.click("EditBtn");
    program.click("EditBtn");
    program.click("SaveBtn");
    QVERIFY(dialogs.messages().isEmpty());
    QCOMPARE(program.phoneList(), list);
}

void TestFileSafety::staleTemporariesGoAtStart() {
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList(twoTabbedEntries);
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
    RunningProgram program = startProgram(twoTabbedEntries, storedSettings);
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
    program.writePhoneList(twoTabbedEntries);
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
