#include "app/Form1.h"
#include "io/FileChangeWatcher.h"
#include "support/GridMenus.h"
#include "support/RunningProgram.h"
#include "support/SampleLists.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedDialogs.h"
#include "widgets/GridView.h"
#include "widgets/StatusLine.h"
#include "widgets/TabStrip.h"
#include "widgets/TableHistory.h"

#include <QApplication>
#include <QProcess>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dialdex;

namespace {

// threeEntries as another program saved it: Bob has moved, and the file has kept its size.
const std::string theirList = "Name,Town,Phone\r\n"
                              "Ada,London,555 0101\r\n"
                              "Bob,Turin,555 0102\r\n"
                              "Cid,Rome,555 0103\r\n";

// threeEntries with Bob's town typed over in the program.
const std::string ourList = "Name,Town,Phone\r\n"
                            "Ada,London,555 0101\r\n"
                            "Bob,Lyon,555 0102\r\n"
                            "Cid,Rome,555 0103\r\n";

QString changedQuestion(const QString& listPath) {
    return listPath + " was changed by another program since it was loaded. Overwrite it, or cancel the save?";
}

QString statusText(RunningProgram& program) {
    return program.find<StatusLine>("StatusBar")->message();
}

// How another program puts its bytes into the list file.
enum class Change {
    // A new file renamed over the old one, as careful editors and Dialdex itself save.
    ByRename,
    // The old file written over in place, in the same second as it was last written: only the nanoseconds of its
    // time, or its bytes, tell.
    InPlace,
    // Written over in place with its old times given back, as a copy that keeps times does.
    InPlaceTimesKept,
};

void writeOver(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    QCOMPARE(::close(fd), 0);
}

void changeOnDisk(const QString& listPath, const std::string& bytes, Change how) {
    const std::string path = listPath.toStdString();
    struct stat before {};
    QCOMPARE(::stat(path.c_str(), &before), 0);
    switch (how) {
    case Change::ByRename: {
        const std::string other = path + ".other";
        std::ofstream(other, std::ios::binary) << bytes;
        QCOMPARE(std::rename(other.c_str(), path.c_str()), 0);
        return;
    }
    case Change::InPlace: {
        writeOver(path, bytes);
        struct timespec times[2] = {before.st_atim, before.st_mtim};
        times[1].tv_nsec = (before.st_mtim.tv_nsec + 1) % 1000000000;
        QCOMPARE(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return;
    }
    case Change::InPlaceTimesKept: {
        writeOver(path, bytes);
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        return;
    }
    }
}

// Long enough for the watcher to have told of anything it saw.
void waitForTheWatcher() {
    QTest::qWait(3 * FileChangeWatcher::SettleMs);
}

// The program on threeEntries in edit mode, Bob's town typed over: a list with an unsaved change.
struct EditedRig {
    EditedRig() : program(startProgram(threeEntries, placedWindow)) {
        switchEditModeOn(program);
        program.clickCell(2, 3);
        typeIntoFocus("Lyon");
        pressKey(Qt::Key_Return);
    }
    ScriptedDialogs dialogs;
    RunningProgram program;
};

// A list of 300 entries on two tabs, entry i on Work when i is odd.
std::string tabbedList(const std::string& firstWorkEntry = {}) {
    std::string list = "Name,Phone,Tab\r\n";
    if (!firstWorkEntry.empty())
        list += firstWorkEntry + ",555 9999,Work\r\n";
    char line[64];
    for (int i = 0; i < 300; ++i) {
        std::snprintf(line, sizeof line, "Entry %03d,555 %04d,%s\r\n", i, i, i % 2 ? "Work" : "Home");
        list += line;
    }
    return list;
}

std::string swapped(std::string list, const std::string& a, const std::string& b) {
    const size_t at = list.find(a);
    const size_t bt = list.find(b);
    list.replace(bt, b.size(), a);
    list.replace(at, a.size(), b);
    return list;
}

// ---- A second program, in a process of its own, on the folder of the first. ----

// The second program's side: it runs the real program as though it lay at the path given, and takes one command a
// line on its standard input, answering each with one line:
//   edit COL ROW TEXT   types TEXT into the cell (edit mode on first)      -> ok
//   save ANSWER         clicks Save, the question answered so           -> what was asked, tab-separated, or "-"
//   cell COL ROW        the cell's text                                  -> the text
//   changed             whether the list holds an unsaved change         -> 1 or 0
//   quit                ends the program
int runSecondProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.startAt(QString::fromLocal8Bit(argv[2]));
    const auto reply = [](const QString& line) {
        std::fputs(line.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
    QByteArray input;
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            app.quit();
            return;
        }
        input.append(buffer, static_cast<int>(got));
        for (qsizetype end = input.indexOf('\n'); end >= 0; end = input.indexOf('\n')) {
            const QStringList words = QString::fromUtf8(input.left(end)).split(' ');
            input.remove(0, end + 1);
            const QString& command = words.value(0);
            if (command == "edit") {
                if (!program.button("EditBtn")->isChecked())
                    program.click("EditBtn");
                program.clickCell(words.value(1).toInt(), words.value(2).toInt());
                typeIntoFocus(words.mid(3).join(' '));
                pressKey(Qt::Key_Return);
                reply("ok");
            } else if (command == "save") {
                dialogs.clear();
                dialogs.queueAnswer(words.value(1) == "Overwrite" ? MessageAnswer::Overwrite : MessageAnswer::Cancel);
                program.click("SaveBtn");
                reply(dialogs.texts().isEmpty() ? QStringLiteral("-") : dialogs.texts().join('\t'));
            } else if (command == "cell") {
                reply(program.cellText(words.value(1).toInt(), words.value(2).toInt()));
            } else if (command == "changed") {
                reply(program.form().listChanged() ? "1" : "0");
            } else {
                app.quit();
            }
        }
    });
    reply("ready");
    return app.exec();
}

// The test's side of the second program.
class SecondProgram {
public:
    SecondProgram(const QString& executablePath, const QString& runtimeFolder) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Another user, or another machine: the two programs do not find each other.
        environment.insert("XDG_RUNTIME_DIR", runtimeFolder);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {"--second-program", executablePath});
        m_started = answer() == "ready";
    }
    ~SecondProgram() {
        if (m_process.state() == QProcess::Running) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(10000))
                m_process.kill();
        }
        m_process.waitForFinished();
    }
    bool started() const { return m_started; }

    // Sends the command and waits for its answer, letting the test's own program run meanwhile.
    QString ask(const QString& command) {
        m_process.write((command + "\n").toUtf8());
        return answer();
    }

private:
    QString answer() {
        if (!QTest::qWaitFor([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
                             30000))
            return QStringLiteral("(no answer)");
        return QString::fromUtf8(m_process.readLine()).chopped(1);
    }

    QProcess m_process;
    bool m_started = false;
};

// A FUSE mount of a folder, which the kernel reaches as it reaches a network file system: through a server whose
// changes from elsewhere it is not told of.
class FuseMount {
public:
    explicit FuseMount(const QString& folder) {
        if (::geteuid() != 0) {
            m_why = QStringLiteral("a FUSE mount needs root");
            return;
        }
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            m_why = QStringLiteral("there is no /dev/fuse to mount with");
            return;
        }
        if (QStandardPaths::findExecutable("bindfs").isEmpty()) {
            m_why = QStringLiteral("bindfs is not installed (scripts/install-deps installs it)");
            return;
        }
        if (QProcess::execute("bindfs", {folder, m_point.path()}) != 0) {
            m_why = QStringLiteral("bindfs could not mount ") + folder;
            return;
        }
        m_mounted = true;
    }
    ~FuseMount() {
        if (m_mounted && QProcess::execute("fusermount", {"-u", m_point.path()}) != 0)
            QProcess::execute("umount", {"-l", m_point.path()});
    }
    // Empty when mounted, else why not.
    const QString& whyNot() const { return m_why; }
    QString path() const { return m_point.path(); }

private:
    ScratchFolder m_point;
    bool m_mounted = false;
    QString m_why;
};

} // namespace

class TestChangedOnDisk : public QObject {
    Q_OBJECT

private slots:
    void aSaveAsksBeforeWritingOverAnotherProgramsChange_data();
    void aSaveAsksBeforeWritingOverAnotherProgramsChange();
    void aCloseThatSavesAsksToo();
    void theProgramsOwnSaveIsNoChange();
    void aListWithoutChangesIsReadAgainWhereTheUserWas_data();
    void aListWithoutChangesIsReadAgainWhereTheUserWas();
    void aFileReplacedWhileHeldOpenIsWatchedAnew();
    void unsavedChangesAreNotReadAgain();
    void aFileThatCannotBeReadAgainLeavesTheList();
    void twoProgramsOnOneFolder_data();
    void twoProgramsOnOneFolder();
};

void TestChangedOnDisk::aSaveAsksBeforeWritingOverAnotherProgramsChange_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("answer");
    QTest::newRow("replaced by rename, Overwrite") << int(Change::ByRename) << int(MessageAnswer::Overwrite);
    QTest::newRow("replaced by rename, Cancel") << int(Change::ByRename) << int(MessageAnswer::Cancel);
    QTest::newRow("rewritten in place, Overwrite") << int(Change::InPlace) << int(MessageAnswer::Overwrite);
    QTest::newRow("rewritten in place, Cancel") << int(Change::InPlace) << int(MessageAnswer::Cancel);
    QTest::newRow("times kept, Cancel") << int(Change::InPlaceTimesKept) << int(MessageAnswer::Cancel);
}

// Overwrite writes the list on screen and the next save asks nothing; Cancel writes nothing, and the list stays on
// screen, changed, in edit mode.
void TestChangedOnDisk::aSaveAsksBeforeWritingOverAnotherProgramsChange() {
    QFETCH(int, how);
    QFETCH(int, answer);
    EditedRig rig;
    RunningProgram& program = rig.program;
    changeOnDisk(program.folder().phoneListPath(), theirList, Change(how));

    rig.dialogs.queueAnswer(MessageAnswer(answer));
    program.click("SaveBtn");
    QCOMPARE(rig.dialogs.messages().size(), 1);
    const MessageRequest& question = rig.dialogs.messages().first();
    QCOMPARE(question.caption, QStringLiteral("Confirm"));
    QCOMPARE(question.icon, MessageIcon::Question);
    QCOMPARE(question.buttons, MessageButtons::OverwriteCancel);
    QCOMPARE(question.text, changedQuestion(program.folder().phoneListPath()));

    rig.dialogs.clear();
    if (MessageAnswer(answer) == MessageAnswer::Overwrite) {
        QCOMPARE(program.phoneList(), ourList);
        QVERIFY(!program.form().listChanged());
        program.click("SaveBtn");
        QCOMPARE(rig.dialogs.texts(), QStringList());
        return;
    }
    QCOMPARE(program.phoneList(), theirList);
    QVERIFY(program.form().listChanged());
    QVERIFY(program.button("EditBtn")->isChecked());
    QCOMPARE(program.cellText(2, 3), QStringLiteral("Lyon"));
    // The file is still another program's: the next save asks again.
    program.click("SaveBtn");
    QCOMPARE(rig.dialogs.texts(), QStringList{changedQuestion(program.folder().phoneListPath())});
    QCOMPARE(program.phoneList(), theirList);
}

// The save at the close asks as well; a Cancel keeps the window open with the list, rather than lose either change.
void TestChangedOnDisk::aCloseThatSavesAsksToo() {
    EditedRig rig;
    RunningProgram& program = rig.program;
    changeOnDisk(program.folder().phoneListPath(), theirList, Change::ByRename);
    rig.dialogs.queueAnswer(MessageAnswer::Yes);
    rig.dialogs.queueAnswer(MessageAnswer::Cancel);
    program.closeMainWindow();
    QCOMPARE(rig.dialogs.texts(),
             (QStringList{"Save Phone file ?", changedQuestion(program.folder().phoneListPath())}));
    QVERIFY(program.form().isVisible());
    QCOMPARE(program.phoneList(), theirList);
    QCOMPARE(program.cellText(2, 3), QStringLiteral("Lyon"));

    rig.dialogs.queueAnswer(MessageAnswer::Yes);
    rig.dialogs.queueAnswer(MessageAnswer::Overwrite);
    program.closeMainWindow();
    QVERIFY(!program.form().isVisible());
    QCOMPARE(program.phoneList(), ourList);
}

// The program's saves, and its settings written beside the list, are seen by its watcher too, and are not taken for
// another program's change: nothing is read again, nothing asked, nothing said.
void TestChangedOnDisk::theProgramsOwnSaveIsNoChange() {
    EditedRig rig;
    RunningProgram& program = rig.program;
    program.click("SaveBtn");
    QCOMPARE(program.phoneList(), ourList);
    waitForTheWatcher();
    QCOMPARE(statusText(program), QString());
    QVERIFY(program.form().history().stack().canUndo());
    program.click("EditBtn");
    program.clickCell(3, 2);
    typeIntoFocus("555 0199");
    pressKey(Qt::Key_Return);
    program.click("SaveBtn");
    waitForTheWatcher();
    QCOMPARE(rig.dialogs.texts(), QStringList());
    QCOMPARE(statusText(program), QString());
    QCOMPARE(program.form().history().stack().count(), 2);
}

void TestChangedOnDisk::aListWithoutChangesIsReadAgainWhereTheUserWas_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<std::string>("theirs");
    QTest::addColumn<int>("entryRow");
    // A new entry before the one selected moves it a row down.
    QTest::newRow("replaced by rename") << int(Change::ByRename) << tabbedList("Aaron") << 102;
    // Two entries change places, the file keeping its size.
    QTest::newRow("rewritten in place") << int(Change::InPlace)
                                        << swapped(tabbedList(), "Entry 199,555 0199", "Entry 201,555 0201") << 100;
}

// The tab, the selected entry and the scroll position stay; the history, whose steps were made on the list as it
// was, is cleared.
void TestChangedOnDisk::aListWithoutChangesIsReadAgainWhereTheUserWas() {
    QFETCH(int, how);
    QFETCH(std::string, theirs);
    QFETCH(int, entryRow);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(tabbedList(), placedWindow);
    switchEditModeOn(program);
    runPopupCommand(program, 1, 3, program.menuItem("InsertRow"));
    dialogs.queueAnswer(MessageAnswer::Ok);
    runPopupCommand(program, 1, 3, program.menuItem("DeleteRow"));
    program.click("EditBtn");
    program.click("SaveBtn");
    QCOMPARE(program.phoneList(), tabbedList());
    QVERIFY(program.form().history().stack().canUndo());
    dialogs.clear();

    const int work = tabNames(program.tabs()).indexOf("Work");
    program.clickTab(work);
    QCOMPARE(program.tabs().TabIndex(), work);
    program.grid().verticalScrollBar()->setValue(95);
    const int32_t top = program.grid().TopVisibleRow();
    program.clickCell(1, 101);
    QCOMPARE(program.cellText(0, 101), QStringLiteral("Entry 201"));

    changeOnDisk(program.folder().phoneListPath(), theirs, Change(how));
    QTRY_COMPARE(statusText(program),
                 program.folder().phoneListPath() + " was changed on disk by another program and has been read again");
    QCOMPARE(program.tabs().Tabs()[static_cast<size_t>(program.tabs().TabIndex())], std::string("Work"));
    const GridCoord current = program.grid().table().Current();
    QCOMPARE(current.row, entryRow);
    QCOMPARE(current.col, 1);
    QCOMPARE(program.cellText(0, entryRow), QStringLiteral("Entry 201"));
    QCOMPARE(program.grid().TopVisibleRow(), top);
    QVERIFY(!program.form().history().stack().canUndo());
    QVERIFY(!program.form().listChanged());
    QCOMPARE(program.form().masterList().rows().size(),
             static_cast<size_t>(std::count(theirs.begin(), theirs.end(), '\n')));
    // What was read is the list now: a save writes it back unasked.
    program.click("SaveBtn");
    QCOMPARE(dialogs.texts(), QStringList());
    QCOMPARE(program.phoneList(), theirs);
}

// Another program holding the old file open keeps its inode alive after the rename, and a watch with it: the file
// now under the name is watched instead, so its own changes are seen too.
void TestChangedOnDisk::aFileReplacedWhileHeldOpenIsWatchedAnew() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    const int held = ::open(program.folder().phoneListPath().toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    changeOnDisk(program.folder().phoneListPath(), theirList, Change::ByRename);
    QTRY_COMPARE(program.cellText(1, 2), QStringLiteral("Turin"));
    // Only a write: its folder is not told of it.
    writeOver(program.folder().phoneListPath().toStdString(), threeEntries);
    QTRY_COMPARE(program.cellText(1, 2), QStringLiteral("Paris"));
    ::close(held);
    QCOMPARE(dialogs.texts(), QStringList());
}

// The list on screen holds the user's change: it stays, and the status line says what happened on disk.
void TestChangedOnDisk::unsavedChangesAreNotReadAgain() {
    EditedRig rig;
    RunningProgram& program = rig.program;
    changeOnDisk(program.folder().phoneListPath(), theirList, Change::ByRename);
    QTRY_COMPARE(statusText(program),
                 program.folder().phoneListPath() +
                     " was changed on disk by another program; saving will ask before writing over it");
    QCOMPARE(program.cellText(2, 3), QStringLiteral("Lyon"));
    QVERIFY(program.form().history().stack().canUndo());
    // Out of edit mode the list still holds the change.
    program.click("EditBtn");
    changeOnDisk(program.folder().phoneListPath(), threeEntries, Change::ByRename);
    waitForTheWatcher();
    QCOMPARE(program.cellText(1, 2), QStringLiteral("Lyon"));
    QVERIFY(program.form().listChanged());
}

// A file that another program left unreadable to the program (here UTF-16 text) is not read: the list on screen
// stays as it was, and a save asks before it writes over the file.
void TestChangedOnDisk::aFileThatCannotBeReadAgainLeavesTheList() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    const QStringList shown = program.rows();
    const std::string utf16("\xFF\xFEN\0a\0m\0e\0\r\0\n\0", 14);
    changeOnDisk(program.folder().phoneListPath(), utf16, Change::ByRename);
    QTRY_VERIFY2(statusText(program).startsWith(program.folder().phoneListPath() +
                                                " was changed on disk by another program, and cannot be read again: "),
                 qPrintable(statusText(program)));
    QCOMPARE(program.rows(), shown);
    dialogs.queueAnswer(MessageAnswer::Overwrite);
    program.click("SaveBtn");
    QCOMPARE(dialogs.texts(), QStringList{changedQuestion(program.folder().phoneListPath())});
    QCOMPARE(program.phoneList(), threeEntries);
}

void TestChangedOnDisk::twoProgramsOnOneFolder_data() {
    QTest::addColumn<bool>("fuse");
    QTest::newRow("local folder") << false;
    QTest::newRow("FUSE mount") << true;
}

// Two users on one list, each with a program of their own: the second to save is asked instead of dropping the
// first one's change, and a program with no unsaved change shows the other's save. Through a FUSE mount the second
// program is not told of the first one's save as it happens; its save still finds it.
void TestChangedOnDisk::twoProgramsOnOneFolder() {
    QFETCH(bool, fuse);
    ScriptedDialogs dialogs;
    RunningProgram first = startProgram(threeEntries, placedWindow);
    QString secondPath = first.folder().executablePath();
    std::unique_ptr<FuseMount> mount;
    if (fuse) {
        mount = std::make_unique<FuseMount>(first.folder().path());
        if (!mount->whyNot().isEmpty())
            QSKIP(qPrintable("No FUSE mount for the two programs: " + mount->whyNot()));
        secondPath = mount->path() + "/" + QFileInfo(secondPath).fileName();
    }
    const QString secondList = QFileInfo(secondPath).path() + "/dialdex.csv";
    const ScratchFolder runtime;
    QVERIFY(::chmod(runtime.path().toLocal8Bit().constData(), 0700) == 0);
    SecondProgram second(secondPath, runtime.path());
    QVERIFY(second.started());

    QCOMPARE(second.ask("edit 2 3 Lyon"), "ok");
    switchEditModeOn(first);
    first.clickCell(3, 2);
    typeIntoFocus("555 0199");
    pressKey(Qt::Key_Return);
    first.click("SaveBtn");
    const std::string firstSaved = "Name,Town,Phone\r\n"
                                   "Ada,London,555 0199\r\n"
                                   "Bob,Paris,555 0102\r\n"
                                   "Cid,Rome,555 0103\r\n";
    QCOMPARE(first.phoneList(), firstSaved);

    QCOMPARE(second.ask("save Cancel"), changedQuestion(secondList));
    QCOMPARE(first.phoneList(), firstSaved);
    QCOMPARE(second.ask("changed"), "1");
    QCOMPARE(second.ask("cell 2 3"), "Lyon");

    QCOMPARE(second.ask("save Overwrite"), changedQuestion(secondList));
    QCOMPARE(first.phoneList(), ourList);
    QCOMPARE(second.ask("changed"), "0");
    // The first program has no unsaved change: it reads the second one's save.
    QTRY_COMPARE(first.cellText(1, 2), QStringLiteral("Lyon"));
    QCOMPARE(first.cellText(2, 1), QStringLiteral("555 0101"));
    QCOMPARE(dialogs.texts(), QStringList());
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--second-program") == 0)
        return runSecondProgram(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestChangedOnDisk test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ChangedOnDisk.moc"
