#include "support/ScratchFolder.h"
#include "support/core/LocalUsers.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Run {
    int exitCode = -1;
    QString output;
    QString errors;
};

// Runs the tool, as the user given when there is one.
Run runTool(const QStringList& arguments, const testsupport::LocalUser* user = nullptr) {
    QProcess tool;
    if (user)
        tool.setChildProcessModifier([runAs = *user] {
            if (!testsupport::becomeUser(runAs))
                ::_exit(126);
        });
    tool.start(QStringLiteral(DIALDEX_SETTING_TOOL), arguments);
    Run run;
    if (!tool.waitForFinished(10000))
        return run;
    run.exitCode = tool.exitCode();
    run.output = QString::fromLocal8Bit(tool.readAllStandardOutput());
    run.errors = QString::fromLocal8Bit(tool.readAllStandardError());
    return run;
}

} // namespace

class TestSettingTool : public QObject {
    Q_OBJECT

private slots:
    void setsKeysAndKeepsTheRest_data();
    void setsKeysAndKeepsTheRest();
    void refusesWhatItCannotDo_data();
    void refusesWhatItCannotDo();
    void makesTheFoldersOfANewFile();
    void saysWhatASharedFileLost();
    void helpGoesToTheOutput();
};

void TestSettingTool::setsKeysAndKeepsTheRest_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("keys changed in place, the rest kept")
        << QByteArray("; mine\r\n[Window]\r\nTop=30\r\n[Ports]\r\nCOM1=/dev/ttyS0\r\nCOM2=/dev/ttyS1\r\n[Modem]\r\n"
                      "Enabled=0\r\nInit=C0\r\n")
        << QByteArray(
               "; mine\r\n[Window]\r\nTop=30\r\n[Ports]\r\nCOM1=/tmp/dialdex-modem\r\nCOM2=/dev/ttyS1\r\n[Modem]\r\n"
               "Enabled=1\r\nInit=C0\r\n");
    QTest::newRow("missing keys and sections added")
        << QByteArray("[Window]\r\nTop=30\r\n")
        << QByteArray("[Window]\r\nTop=30\r\n\r\n[Ports]\r\nCOM1=/tmp/dialdex-modem\r\n\r\n[Modem]\r\nEnabled=1\r\n");
    QTest::newRow("no file yet") << QByteArray()
                                 << QByteArray("[Ports]\r\nCOM1=/tmp/dialdex-modem\r\n\r\n[Modem]\r\nEnabled=1\r\n");
}

void TestSettingTool::setsKeysAndKeepsTheRest() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    ScratchFolder folder;
    if (!before.isEmpty())
        folder.writeFile(QStringLiteral("dialdex.INI"), before.toStdString());
    const Run run = runTool({folder.settingsPath(), "Ports/COM1=/tmp/dialdex-modem", "Modem/Enabled=1"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errors, QString());
    QCOMPARE(QByteArray::fromStdString(folder.readFile(QStringLiteral("dialdex.INI"))), after);
}

void TestSettingTool::refusesWhatItCannotDo_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no section") << "COM1=/tmp/x" << false << 2 << "not Section/Key=Value: COM1=/tmp/x";
    QTest::newRow("no value") << "Ports/COM1" << false << 2 << "not Section/Key=Value: Ports/COM1";
    QTest::newRow("read-only file") << "Ports/COM1=/tmp/x" << true << 1 << "Unable to write to ";
}

void TestSettingTool::refusesWhatItCannotDo() {
    QFETCH(QString, setting);
    QFETCH(bool, readOnly);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    ScratchFolder folder;
    const std::string stored = "[Ports]\r\nCOM1=/dev/ttyS0\r\n";
    folder.writeFile(QStringLiteral("dialdex.INI"), stored);
    if (readOnly)
        QVERIFY(QFile::setPermissions(folder.settingsPath(), QFile::ReadOwner));
    const Run run = runTool({folder.settingsPath(), setting});
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QCOMPARE(folder.readFile(QStringLiteral("dialdex.INI")), stored);
}

void TestSettingTool::makesTheFoldersOfANewFile() {
    // Before the first start of an installed Dialdex, its settings folder is not there yet.
    ScratchFolder home;
    const Run run = runTool({home.path() + "/.config/dialdex/dialdex.INI", "Modem/Enabled=1"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errors, QString());
    QCOMPARE(home.readFile(QStringLiteral(".config/dialdex/dialdex.INI")), std::string("[Modem]\r\nEnabled=1\r\n"));
    QCOMPARE(fileModeOf(home.path() + "/.config/dialdex"), 0700);
}

// A settings file of a group's, which everyone may write, replaced by a user outside the group: the new file cannot
// be the group's, and the tool says so.
void TestSettingTool::saysWhatASharedFileLost() {
    testsupport::LocalUsers users;
    if (!users.unavailable().empty())
        QSKIP(users.unavailable().c_str());
    const testsupport::LocalGroup team = users.addGroup("team");
    const testsupport::LocalUser carol = users.addUser("carol");
    ScratchFolder folder;
    QCOMPARE(::chmod(qPrintable(folder.path()), 0777), 0);
    folder.writeFile(QStringLiteral("dialdex.INI"), "[Modem]\r\nEnabled=0\r\n");
    QCOMPARE(::chown(qPrintable(folder.settingsPath()), 0, team.gid), 0);
    QCOMPARE(::chmod(qPrintable(folder.settingsPath()), 0666), 0);

    const Run run = runTool({folder.settingsPath(), "Modem/Enabled=1"}, &carol);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errors, "dialdex-setting: Saved to " + folder.settingsPath() + ", but without its group " +
                             QString::fromStdString(team.name) + "\n");
    QCOMPARE(folder.readFile(QStringLiteral("dialdex.INI")), std::string("[Modem]\r\nEnabled=1\r\n"));
}

void TestSettingTool::helpGoesToTheOutput() {
    for (const char* option : {"--help", "-h"}) {
        const Run run = runTool({option});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.output.startsWith("usage: dialdex-setting FILE Section/Key=Value..."), qPrintable(run.output));
        QCOMPARE(run.errors, QString());
    }
    const Run alone = runTool({});
    QCOMPARE(alone.exitCode, 2);
    QVERIFY(alone.errors.startsWith("usage: "));
    QCOMPARE(alone.output, QString());
}

QTEST_MAIN(TestSettingTool)
#include "tst_SettingTool.moc"
