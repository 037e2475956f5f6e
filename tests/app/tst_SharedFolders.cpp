// The program in a folder that other users of the machine can write.
#include "app/Form1.h"
#include "app/SingleInstance.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"
#include "support/core/LocalUsers.h"
#include "support/core/TakenRuntimeFolder.h"
#include "widgets/GridView.h"

#include <QToolButton>
#include <QtTest>

#include <unistd.h>

using testsupport::LocalUser;
using testsupport::LocalUsers;

namespace {

const std::string ownList = "Name,Phone\r\nAnn,555 0134\r\n";
const std::string ownShellFile = "[Window]\r\nTop=7\r\nexport PATH=$HOME/bin:$PATH\r\n";

} // namespace

class TestSharedFolders : public QObject {
    Q_OBJECT

private slots:
    void linksOfAnotherUserAreNotFollowed();
    void takenRuntimeFolderIsSaidAtStart();
};

// Another user put links under the names of the list and the settings, to two of this user's own files: the start,
// the save and the close say so, naming the link and its owner, and neither file is touched.
void TestSharedFolders::linksOfAnotherUserAreNotFollowed() {
    LocalUsers users;
    if (!users.unavailable().empty())
        QSKIP(users.unavailable().c_str());
    const LocalUser mallory = users.addUser("mallory");
    ScriptedDialogs dialogs;
    RunningProgram program;
    ScratchFolder& folder = program.folder();
    QVERIFY(folder.makeFolder("own"));
    folder.writeFile("own/phones.csv", ownList);
    folder.writeFile("own/.bashrc_test", ownShellFile);
    const QString list = folder.phoneListPath();
    const QString settings = folder.settingsPath();
    for (const auto& [link, target] :
         {std::pair{list, QStringLiteral("own/phones.csv")}, std::pair{settings, QStringLiteral("own/.bashrc_test")}}) {
        QCOMPARE(::symlink(qPrintable(folder.path() + "/" + target), qPrintable(link)), 0);
        QCOMPARE(::lchown(qPrintable(link), mallory.uid, static_cast<gid_t>(-1)), 0);
    }
    const QString why = QStringLiteral("it is a symbolic link owned by %1, and only links owned by you or by root are "
                                       "followed")
                            .arg(QString::fromStdString(mallory.name));

    program.start();
    QCOMPARE(dialogs.texts(), (QStringList{"File " + settings + " is not read: " + why + ".",
                                           "File " + list + " is not read: " + why + "."}));
    QCOMPARE(dialogs.messages().first().icon, MessageIcon::Stop);
    // Started as without a list and settings.
    QCOMPARE(program.form().phoneList().RowCount(), 2);
    QCOMPARE(program.form().pos().y(), 0);

    dialogs.clear();
    program.click("EditBtn");
    program.click("SaveBtn");
    // The list was refused at the start, so the save guard keeps it, as for any list not loaded.
    QCOMPARE(dialogs.texts(), QStringList{"File " + list + " was not loaded, so it is not overwritten"});

    dialogs.clear();
    dialogs.queueAnswer(MessageAnswer::No);
    program.closeMainWindow();
    QCOMPARE(dialogs.texts(), (QStringList{"Unable to write to " + settings + ": " + why + ".", "Save Phone file ?"}));

    QCOMPARE(folder.readFile("own/phones.csv"), ownList);
    QCOMPARE(folder.readFile("own/.bashrc_test"), ownShellFile);
    QCOMPARE(folder.entries("own"), (std::vector<std::string>{".bashrc_test", "phones.csv"}));
    QVERIFY(QFileInfo(list).isSymLink());
    QVERIFY(QFileInfo(settings).isSymLink());
}

// Without XDG_RUNTIME_DIR, another user has made the folder the starts would meet in: the start says so once, in
// a warning, and goes on with a private one.
void TestSharedFolders::takenRuntimeFolderIsSaidAtStart() {
    testsupport::TakenRuntimeFolder machine;
    if (!machine.unavailable().empty())
        QSKIP(machine.unavailable().c_str());
    const QString taken = QString::fromStdString(machine.taken());

    ScriptedDialogs dialogs;
    ScratchFolder folder;
    for (int start = 0; start < 2; ++start) {
        SingleInstance instance(folder.executablePath(), {folder.executablePath()});
        QVERIFY(!instance.finished());
    }
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.messages().first().caption, QStringLiteral("Warning"));
    QVERIFY2(dialogs.texts().first().startsWith("Another user, " + QString::fromStdString(machine.owner().name) +
                                                ", had taken the usual runtime folder " + taken +
                                                ", so Dialdex uses the private folder " + taken + "-"),
             qPrintable(dialogs.texts().first()));
}

QTEST_MAIN(TestSharedFolders)
#include "tst_SharedFolders.moc"
