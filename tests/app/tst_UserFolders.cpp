#include "app/Form1.h"
#include "support/RunningProgram.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedDialogs.h"
#include "widgets/GridView.h"

#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The program's folder locked as a system install's is, and the user's folders in a home of their own.
class InstalledRig {
public:
    InstalledRig() {
        qputenv("XDG_DATA_HOME", home.path().toUtf8() + "/data");
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8() + "/config");
    }
    ~InstalledRig() {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
    }

    bool lockProgramFolder() { return ::chmod(program.folder().path().toLocal8Bit().constData(), 0555) == 0; }

    QString listPath() const { return home.path() + "/data/dialdex/dialdex.csv"; }
    QString settingsPath() const { return home.path() + "/config/dialdex/dialdex.INI"; }

    ScratchFolder home;
    ScriptedDialogs dialogs;
    RunningProgram program;
};

} // namespace

class TestUserFolders : public QObject {
    Q_OBJECT

private slots:
    void firstStartNamesTheUsersFileAndSaveMakesItsFolders();
    void filesInTheUsersFoldersAreUsed();
    void writableFolderKeepsTheFilesBeside();
    void unwritableUserFolderIsNamedInTheMessage();
};

void TestUserFolders::firstStartNamesTheUsersFileAndSaveMakesItsFolders() {
    InstalledRig rig;
    QVERIFY(rig.lockProgramFolder());
    rig.program.start();
    QCOMPARE(rig.dialogs.texts(), QStringList{"File " + rig.listPath() + " not found."});

    rig.program.click("SaveBtn");
    QCOMPARE(rig.home.readFile("data/dialdex/dialdex.csv"), std::string("\"\"\r\n\"\"\r\n"));
    // Made for the user alone, as the user's data folders are meant to be.
    QCOMPARE(fileModeOf(rig.home.path() + "/data/dialdex"), 0700);
    QCOMPARE(fileModeOf(rig.home.path() + "/data"), 0700);

    rig.program.closeMainWindow();
    QVERIFY(rig.home.readFile("config/dialdex/dialdex.INI").find("[Window]") != std::string::npos);
    QCOMPARE(fileModeOf(rig.home.path() + "/config/dialdex"), 0700);
    QVERIFY(rig.program.folder().entries().empty());
    QCOMPARE(rig.dialogs.texts().size(), 1);
}

void TestUserFolders::filesInTheUsersFoldersAreUsed() {
    InstalledRig rig;
    QVERIFY(rig.home.makeFolder("data") && rig.home.makeFolder("data/dialdex"));
    QVERIFY(rig.home.makeFolder("config") && rig.home.makeFolder("config/dialdex"));
    rig.home.writeFile("data/dialdex/dialdex.csv", "Name,Phone\r\nAnn,555 0134\r\n");
    rig.home.writeFile("config/dialdex/dialdex.INI", "[Window]\r\nLeft=70\r\nTop=40\r\n");
    // A list beside the program is not looked at once the folder is locked.
    rig.program.writePhoneList("Other,List\r\n");
    QVERIFY(rig.lockProgramFolder());
    rig.program.start();

    QVERIFY(rig.dialogs.messages().isEmpty());
    QCOMPARE(rig.program.cellText(0, 1), QStringLiteral("Ann"));
    QCOMPARE(rig.program.form().pos(), QPoint(70, 40));
    QCOMPARE(QString::fromStdString(rig.program.form().phoneListFileName()), rig.listPath());
    QCOMPARE(QString::fromStdString(rig.program.form().settingsFileName()), rig.settingsPath());
}

void TestUserFolders::writableFolderKeepsTheFilesBeside() {
    InstalledRig rig;
    rig.program.writePhoneList("Name,Phone\r\nAnn,555 0134\r\n");
    rig.program.start();
    QVERIFY(rig.dialogs.messages().isEmpty());
    rig.program.click("SaveBtn");
    rig.program.closeMainWindow();

    QVERIFY(rig.program.folder().exists("dialdex.INI"));
    QVERIFY(rig.home.entries().empty());
}

void TestUserFolders::unwritableUserFolderIsNamedInTheMessage() {
    InstalledRig rig;
    // The data folder cannot be made: a file stands where it would go.
    rig.home.writeFile("data", "");
    QVERIFY(rig.lockProgramFolder());
    rig.program.start();
    rig.dialogs.clear();

    rig.program.click("SaveBtn");
    QCOMPARE(rig.dialogs.texts(), QStringList{"Unable to write to " + rig.listPath()});
}

QTEST_MAIN(TestUserFolders)

#include "tst_UserFolders.moc"
