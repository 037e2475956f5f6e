#include "app/Form1.h"
#include "app/Program.h"
#include "io/CellCodec.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedDialogs.h"
#include "widgets/GridView.h"

#include <QtTest>

#include <memory>

namespace {

const std::string Example = "Name,Phone,Tab\r\nAnn,555 0134,Friends\r\nBob,555 0188,Work\r\n";

// A program laid out as the package or `cmake --install` lays it out (<prefix>/bin beside <prefix>/share/dialdex with
// the example list), or alone in a folder of its own; the user's folders are in a home of their own.
class FirstStartRig {
public:
    explicit FirstStartRig(bool installed) {
        qputenv("XDG_DATA_HOME", home.path().toUtf8() + "/data");
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8() + "/config");
        if (installed) {
            for (const char* folder : {"bin", "share", "share/dialdex", "share/dialdex/examples"})
                prefix.makeFolder(folder);
            prefix.writeFile("share/dialdex/examples/dialdex.csv", Example);
            executable = prefix.path() + "/bin/dialdex";
        } else {
            prefix.writeFile("dialdex.csv.example", Example);
            executable = prefix.executablePath();
        }
    }
    ~FirstStartRig() {
        program.reset();
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
    }

    void start() {
        program = std::make_unique<Program>(executable);
        program->show();
        QVERIFY(QTest::qWaitForWindowExposed(&program->Form1()));
    }
    void close() {
        program->Form1().close();
        program.reset();
    }
    QString cellText(int col, int row) {
        auto* grid = program->Form1().findChild<GridView*>(QStringLiteral("DataGrid"));
        return dialdex::cellDisplayText(grid->table().CellText(col, row));
    }
    QString listPath() const { return home.path() + "/data/dialdex/dialdex.csv"; }

    ScratchFolder prefix;
    ScratchFolder home;
    QString executable;
    ScriptedDialogs dialogs;
    std::unique_ptr<Program> program;
};

} // namespace

class TestFirstStart : public QObject {
    Q_OBJECT

private slots:
    void installedProgramBeginsWithTheExample();
    void startsAfterTheFirstAreOrdinary();
    void otherStartsReportTheListMissing_data();
    void otherStartsReportTheListMissing();
};

void TestFirstStart::installedProgramBeginsWithTheExample() {
    FirstStartRig rig(true);
    rig.start();

    QCOMPARE(rig.home.readFile("data/dialdex/dialdex.csv"), Example);
    QCOMPARE(rig.cellText(0, 1), QStringLiteral("Ann"));
    QCOMPARE(rig.cellText(1, 2), QStringLiteral("555 0188"));
    // One box, which says where the list is and how to change it.
    QCOMPARE(rig.dialogs.messages().size(), 1);
    const MessageRequest& box = rig.dialogs.messages().first();
    QCOMPARE(box.caption, QStringLiteral("Information"));
    QCOMPARE(box.icon, MessageIcon::Information);
    QCOMPARE(box.buttons, MessageButtons::Ok);
    QVERIFY2(box.text.contains(rig.listPath() + "."), qPrintable(box.text));
    QVERIFY2(box.text.contains("edit mode"), qPrintable(box.text));
    // Nothing beside the program.
    QVERIFY(rig.prefix.entries("bin").empty());
}

void TestFirstStart::startsAfterTheFirstAreOrdinary() {
    FirstStartRig rig(true);
    rig.start();
    rig.close();
    QVERIFY(rig.home.exists("config/dialdex/dialdex.INI"));
    rig.dialogs.clear();
    // The user's own list is never replaced by the example again, even once the settings are gone.
    rig.home.writeFile("data/dialdex/dialdex.csv", "Name,Phone\r\nZoe,0123\r\n");
    QVERIFY(QFile::remove(rig.home.path() + "/config/dialdex/dialdex.INI"));

    rig.start();
    QVERIFY(rig.dialogs.messages().isEmpty());
    QCOMPARE(rig.cellText(0, 1), QStringLiteral("Zoe"));
}

void TestFirstStart::otherStartsReportTheListMissing_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("settingsThere");
    // The settings file is there, so this is not the user's first start: a list deleted since stays missing.
    QTest::newRow("installed, settings there") << true << true;
    // Files beside the program: the list is reported missing as always.
    QTest::newRow("portable folder") << false << false;
}

void TestFirstStart::otherStartsReportTheListMissing() {
    QFETCH(bool, installed);
    QFETCH(bool, settingsThere);
    FirstStartRig rig(installed);
    if (settingsThere) {
        QVERIFY(rig.home.makeFolder("config") && rig.home.makeFolder("config/dialdex"));
        rig.home.writeFile("config/dialdex/dialdex.INI", "[Window]\r\nLeft=10\r\n");
    }
    rig.start();
    const QString list = installed ? rig.listPath() : rig.prefix.phoneListPath();
    QCOMPARE(rig.dialogs.texts(), QStringList{"File " + list + " not found."});
    QVERIFY(!QFile::exists(list));
    QVERIFY(!rig.home.exists("data"));
}

QTEST_MAIN(TestFirstStart)

#include "tst_FirstStart.moc"
