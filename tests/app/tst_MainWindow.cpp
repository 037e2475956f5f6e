#include "app/Form1.h"
#include "app/Form2.h"
#include "core/IniFile.h"
#include "support/ModemTesting.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"
#include "widgets/GridView.h"
#include "widgets/HelpViewer.h"
#include "widgets/TabStrip.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

using dialdex::IniFile;

namespace {

const std::string sampleList = "Name,Town,Phone,Tab\r\n"
                               "Ada Lovelace,London,0171 555 0199,Work\r\n"
                               "Alan Turing,\"Wilmslow, Cheshire\",555 0134,Friends\r\n"
                               "Grace Hopper,Arlington,555 0188,Work\r\n";

QStringList tabNames(const TabStrip& tabs) {
    QStringList names;
    for (const std::string& name : tabs.Tabs())
        names << QString::fromStdString(name);
    return names;
}

QStringList menuItems(const QMenu* menu) {
    QStringList items;
    for (const QAction* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->objectName() + "=" + action->text());
    return items;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void firstStartWithoutPhoneList();
    void firstStartStillSetsUpTheModem();
    void normalStartKeepsFileOrder();
    void windowStartsWhereItClosed_data();
    void windowStartsWhereItClosed();
    void saveWritesTheListExactly();
    void closeAsksOnlyAfterEditMode_data();
    void closeAsksOnlyAfterEditMode();
    void failedSaveIsReportedAndNothingIsLost();
    void unwritableSettingsDoNotTrapTheUser();
    void menusHoldEveryCommand_data();
    void menusHoldEveryCommand();
    void toolButtons_data();
    void toolButtons();
    void aboutBoxShowsAndHides();
    void helpOpensAtItsContents();
    void helpIsOnScreenAndClosesByKey_data();
    void helpIsOnScreenAndClosesByKey();
    void screenReadersReadTheCells();
};

void TestMainWindow::firstStartWithoutPhoneList() {
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.start();

    QCOMPARE(dialogs.messages().size(), 1);
    const MessageRequest& error = dialogs.messages().first();
    QCOMPARE(error.caption, QStringLiteral("Dialdex"));
    QCOMPARE(error.icon, MessageIcon::Stop);
    QCOMPARE(error.buttons, MessageButtons::Ok);
    QCOMPARE(error.text, "File " + program.folder().phoneListPath() + " not found.");

    // Start-up went on with the designed table: one tab, one column, the title row and one entry row.
    QCOMPARE(tabNames(program.tabs()), QStringList{"All"});
    QCOMPARE(program.tabs().TabIndex(), 0);
    QCOMPARE(program.grid().table().ColCount(), 1);
    QCOMPARE(program.grid().table().RowCount(), 2);

    // Saving creates the file.
    program.click("SaveBtn");
    QCOMPARE(program.phoneList(), std::string("\"\"\r\n\"\"\r\n"));
    QCOMPARE(dialogs.messages().size(), 1);
}

void TestMainWindow::firstStartStillSetsUpTheModem() {
    ScriptedDialogs dialogs;
    RunningProgram program;
    const QString missingDevice = program.folder().path() + "/no-modem";
    program.writeSettings("[Modem]\r\nEnabled=1\r\n[Ports]\r\nCOM1=" + missingDevice.toStdString() + "\r\n");
    program.start();
    QCOMPARE(dialogs.texts(), (QStringList{"File " + program.folder().phoneListPath() + " not found.",
                                           portWarning(missingDevice, NoDevice)}));
    QVERIFY(program.button("TelBtn")->isEnabled());
}

void TestMainWindow::normalStartKeepsFileOrder() {
    ScriptedDialogs dialogs;
    RunningProgram program =
        startProgram(sampleList, "[Window]\r\nTop=50\r\nLeft=60\r\n[Sort]\r\nOn=1\r\nColumn=0\r\nDown=0\r\n");

    QVERIFY(dialogs.messages().isEmpty());
    TForm1& form = program.form();
    QCOMPARE(form.pos(), QPoint(60, 50));
    QCOMPARE(tabNames(program.tabs()), (QStringList{"All", "Work", "Friends"}));
    QCOMPARE(program.tabs().TabIndex(), 0);
    // Sorting is on, yet the rows stand as in the file until the first sort.
    QVERIFY(program.button("SortBtn")->isChecked());
    QCOMPARE(program.cellText(0, 1), QStringLiteral("Ada Lovelace"));
    QCOMPARE(program.cellText(0, 2), QStringLiteral("Alan Turing"));
    QCOMPARE(program.cellText(1, 2), QStringLiteral("Wilmslow, Cheshire"));
    QCOMPARE(program.cellText(0, 3), QStringLiteral("Grace Hopper"));
    QCOMPARE(program.cellText(0, 0), QStringLiteral("Name"));
}

void TestMainWindow::windowStartsWhereItClosed_data() {
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("placed"); // where the frame's top-left corner goes on the 800 x 800 test screen
    QTest::newRow("on screen") << QPoint(100, 100) << QSize(400, 200) << QPoint(100, 100);
    QTest::newRow("top-left corner") << QPoint(0, 0) << QSize(400, 200) << QPoint(0, 0);
    QTest::newRow("above and left of the screen") << QPoint(-40, -25) << QSize(400, 200) << QPoint(0, 0);
    QTest::newRow("past the right and bottom edges") << QPoint(700, 750) << QSize(400, 200) << QPoint(-1, -1);
    QTest::newRow("larger than the screen") << QPoint(30, 30) << QSize(1200, 1000) << QPoint(0, 0);
}

// The settings keep the frame's position: a start followed by a close stores the position the window started
// with, and no window starts with its title bar off the screen.
void TestMainWindow::windowStartsWhereItClosed() {
    QFETCH(QPoint, stored);
    QFETCH(QSize, size);
    QFETCH(QPoint, placed);
    ScriptedDialogs dialogs;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QPoint startedAt;
    for (int run = 0; run < 2; ++run) {
        const QPoint from = run == 0 ? stored : startedAt;
        RunningProgram program = startProgram(sampleList, "[Window]\r\nLeft=" + std::to_string(from.x()) +
                                                              "\r\nTop=" + std::to_string(from.y()) +
                                                              "\r\nWidth=" + std::to_string(size.width()) +
                                                              "\r\nHeight=" + std::to_string(size.height()) + "\r\n");
        TForm1& form = program.form();
        const QRect frame = form.frameGeometry();
        // The frame is drawn around the inside, the title bar above it, all on the screen.
        QVERIFY(frame.contains(form.geometry()));
        QVERIFY2(screen.contains(frame.topLeft()) && frame.top() >= screen.top(),
                 qPrintable(QString::number(frame.top())));
        if (frame.width() <= screen.width() && frame.height() <= screen.height())
            QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                            .arg(frame.x())
                                                            .arg(frame.y())
                                                            .arg(frame.width())
                                                            .arg(frame.height())));
        if (placed.x() >= 0)
            QCOMPARE(frame.topLeft(), placed);
        if (run == 0)
            startedAt = frame.topLeft();
        else
            QCOMPARE(frame.topLeft(), startedAt);
        program.closeMainWindow();
        const IniFile ini(program.folder().settingsPath().toStdString());
        QCOMPARE(QPoint(ini.ReadInteger("Window", "Left", -1), ini.ReadInteger("Window", "Top", -1)), startedAt);
    }
    QVERIFY(dialogs.messages().isEmpty());
}

void TestMainWindow::saveWritesTheListExactly() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram("Name,Town\r\nA,\"x, y\"\r\n,B\r\nC\r\n");
    program.click("SaveBtn");
    QCOMPARE(program.phoneList(), std::string("Name,Town\r\nA,\"x, y\"\r\n\"\",B\r\nC,\"\"\r\n"));
    QVERIFY(!program.form().listChanged());
}

void TestMainWindow::closeAsksOnlyAfterEditMode_data() {
    QTest::addColumn<bool>("enterEditMode");
    QTest::addColumn<bool>("saveFirst");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("written");
    QTest::newRow("never edited") << false << false << int(MessageAnswer::No) << false << false;
    QTest::newRow("edited, answer No") << true << false << int(MessageAnswer::No) << true << false;
    QTest::newRow("edited, answer Yes") << true << false << int(MessageAnswer::Yes) << true << true;
    QTest::newRow("edited, then saved") << true << true << int(MessageAnswer::No) << false << false;
}

void TestMainWindow::closeAsksOnlyAfterEditMode() {
    QFETCH(bool, enterEditMode);
    QFETCH(bool, saveFirst);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, written);

    ScriptedDialogs dialogs;
    const std::string original = "Name,Phone\r\nZoe,555 0101\r\n";
    RunningProgram program = startProgram(original);
    TForm1& form = program.form();
    if (enterEditMode) {
        program.click("EditBtn");
        program.click("EditBtn");
        // Leaving edit mode changed nothing in the list, but it counts as changed.
        QVERIFY(form.listChanged());
    }
    if (saveFirst)
        program.click("SaveBtn");
    // A file that differs from the list, so a save at close shows.
    const std::string marked = original + "marker\r\n";
    program.writePhoneList(marked);
    dialogs.queueAnswer(static_cast<MessageAnswer>(answer));
    // The marked file is another program's change: the save writes over it only when told to.
    dialogs.queueAnswer(MessageAnswer::Overwrite);
    QSignalSpy closed(&form, &TForm1::closed);
    program.closeMainWindow();

    QCOMPARE(closed.size(), 1);
    QVERIFY(!form.isVisible());
    QVERIFY(program.folder().exists("dialdex.INI"));
    const bool questionAsked = dialogs.texts().contains(QStringLiteral("Save Phone file ?"));
    QCOMPARE(questionAsked, asked);
    if (asked) {
        const MessageRequest& question = dialogs.messages().first();
        QCOMPARE(question.caption, QStringLiteral("Confirm"));
        QCOMPARE(question.icon, MessageIcon::Question);
        QCOMPARE(question.buttons, MessageButtons::YesNo);
    }
    const bool fileRewritten = program.phoneList() != marked;
    QCOMPARE(fileRewritten, written);
}

void TestMainWindow::failedSaveIsReportedAndNothingIsLost() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram("Name\r\nZoe\r\n");
    TForm1& form = program.form();
    program.click("EditBtn");

    // The list's name now belongs to a folder, so no file can be written under it.
    QVERIFY(QFile::remove(program.folder().phoneListPath()));
    QVERIFY(QDir(program.folder().path()).mkdir("dialdex.csv"));
    // The file that was loaded has gone, so each save asks before it writes in its place.
    const QString changed = program.folder().phoneListPath() +
                            " was changed by another program since it was loaded. Overwrite it, or cancel the save?";
    dialogs.queueAnswer(MessageAnswer::Overwrite);
    program.click("SaveBtn");

    QCOMPARE(dialogs.messages().size(), 2);
    QCOMPARE(dialogs.texts().first(), changed);
    QCOMPARE(dialogs.messages().last().caption, QStringLiteral("Error"));
    QCOMPARE(dialogs.messages().last().text, "Unable to write to " + program.folder().phoneListPath());
    QVERIFY(form.listChanged());
    QVERIFY(!program.button("EditBtn")->isChecked());

    // Closing offers the save again; when it fails again the window stays open rather than lose the list.
    dialogs.queueAnswer(MessageAnswer::Yes);
    dialogs.queueAnswer(MessageAnswer::Overwrite);
    program.closeMainWindow();
    QCOMPARE(dialogs.texts().mid(2),
             (QStringList{"Save Phone file ?", changed, "Unable to write to " + program.folder().phoneListPath()}));
    QVERIFY(form.isVisible());

    // Once the folder is gone the save goes through and the program ends.
    QVERIFY(QDir(program.folder().path()).rmdir("dialdex.csv"));
    dialogs.queueAnswer(MessageAnswer::Yes);
    dialogs.queueAnswer(MessageAnswer::Overwrite);
    program.closeMainWindow();
    QVERIFY(!form.isVisible());
    QCOMPARE(program.phoneList(), std::string("Name\r\nZoe\r\n"));
}

void TestMainWindow::unwritableSettingsDoNotTrapTheUser() {
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList("Name\r\nZoe\r\n");
    QVERIFY(QDir(program.folder().path()).mkdir("dialdex.INI"));
    program.start();
    program.click("EditBtn");
    dialogs.queueAnswer(MessageAnswer::Ok);
    dialogs.queueAnswer(MessageAnswer::No);
    program.closeMainWindow();

    QCOMPARE(dialogs.texts(),
             (QStringList{"Unable to write to " + program.folder().settingsPath() + ".", "Save Phone file ?"}));
    QCOMPARE(dialogs.messages().first().caption, QStringLiteral("Dialdex"));
    QVERIFY(!program.form().isVisible());
}

void TestMainWindow::menusHoldEveryCommand_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("File") << "File1"
                          << "&File"
                          << QStringList{"Save=&Save",
                                         QString::fromUtf8("Import=&Import\u2026"),
                                         QString::fromUtf8("Export=&Export\u2026"),
                                         "-",
                                         "Dial=&Dial",
                                         "RetryOn1=&Retry",
                                         "KeyPad1=&KeyPad",
                                         "-",
                                         "Exit=E&xit"};
    QTest::newRow("Edit") << "Edit1"
                          << "&Edit" << QStringList{"EditOn=Edit &On", "SortOn=&Sort On", "Find=Find", "-",
                                                    "Undo=&Undo",      "Redo=&Redo"};
    QTest::newRow("Options") << "Options1"
                             << "O&ptions" << QStringList{"Modem=&Modem", "Font=&Font", "Tabs=&Tabs"};
    QTest::newRow("Help") << "Help1"
                          << "&Help" << QStringList{"Help=&Help", "About=&About"};
    QTest::newRow("Popup") << "PopupMenu"
                           << "" << QStringList{"CopyCol=Copy Column",     "CopyRow=Copy Row",     "-",
                                                "PasteCol=Paste Column",   "PasteRow=Paste Row",   "-",
                                                "DeleteCol=Delete Column", "DeleteRow=Delete Row", "-",
                                                "InsertCol=Insert Column", "InsertRow=Insert Row"};
}

void TestMainWindow::menusHoldEveryCommand() {
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QStringList, items);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(sampleList);
    const auto* found = program.form().findChild<QMenu*>(menu);
    QVERIFY(found);
    QCOMPARE(found->title(), caption);
    QCOMPARE(menuItems(found), items);
    for (const QAction* action : found->actions())
        QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->objectName()));
    if (!caption.isEmpty())
        QVERIFY(program.form().menuBar()->actions().contains(found->menuAction()));
}

void TestMainWindow::toolButtons_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("toggle");
    QTest::newRow("Save") << "SaveBtn" << 8 << "Saves phone list" << false;
    QTest::newRow("Dial") << "TelBtn" << 48 << "Dials selected number" << false;
    QTest::newRow("Redial") << "RetryBtn" << 80 << "Re-Dial until not busy" << true;
    QTest::newRow("KeyPad") << "KeyPadBtn" << 112 << "Keyboard input" << false;
    QTest::newRow("Edit") << "EditBtn" << 152 << "toggles edit on/off" << true;
    QTest::newRow("Sort") << "SortBtn" << 184 << "toggles sort on/off" << true;
    QTest::newRow("Find") << "FindBtn" << 216 << "Find" << false;
}

void TestMainWindow::toolButtons() {
    QFETCH(QString, name);
    QFETCH(int, x);
    QFETCH(QString, hint);
    QFETCH(bool, toggle);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(sampleList);
    auto* button = program.form().findChild<QToolButton*>(name);
    QVERIFY(button);
    QCOMPARE(button->geometry().x(), x);
    QCOMPARE(button->size(), QSize(25, 25));
    QCOMPARE(button->toolTip(), hint);
    QCOMPARE(button->accessibleName(), hint);
    QCOMPARE(button->isCheckable(), toggle);
    QVERIFY(!button->icon().isNull());
    QVERIFY(!button->icon().pixmap(16, QIcon::Disabled).isNull());
}

void TestMainWindow::aboutBoxShowsAndHides() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(sampleList);
    TForm2& about = program.program().Form2();
    QVERIFY(!about.isVisible());
    program.trigger("About");
    program.trigger("About");
    QVERIFY(about.isVisible());
    QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(about.Label1->text(), QStringLiteral("Dialdex"));
    QCOMPARE(about.Label3->text(), QStringLiteral("Version 1.06"));
    QCOMPARE(about.Label5->text(), QStringLiteral("as well as me :-)."));
    QCOMPARE(about.Label7->text(), QStringLiteral("If you do find a problem (or if you like it) let me know at"));
    QCOMPARE(about.Image1->pixmap().size(), QSize(93, 64));
    QCOMPARE(about.Image2->pixmap().size(), QSize(32, 32));

    // A click on any part hides it; the next About shows it again.
    QTest::mouseClick(about.Label7, Qt::LeftButton);
    QVERIFY(!about.isVisible());
    program.trigger("About");
    QVERIFY(about.isVisible());
    QTest::mouseClick(about.Image1, Qt::LeftButton);
    QVERIFY(!about.isVisible());
    // Escape hides it too.
    program.trigger("About");
    QVERIFY(about.isVisible());
    QTest::keyClick(&about, Qt::Key_Escape);
    QVERIFY(!about.isVisible());
}

void TestMainWindow::helpOpensAtItsContents() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(sampleList);
    program.trigger("Help");
    auto* viewer = program.form().findChild<HelpViewer*>("HelpViewer");
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    QVERIFY(viewer->browser()->toPlainText().contains("Contents"));
    QVERIFY(viewer->browser()->toPlainText().contains("Save Phone file ?"));
    QCOMPARE(viewer->browser()->verticalScrollBar()->value(), 0);
}

void TestMainWindow::helpIsOnScreenAndClosesByKey_data() {
    QTest::addColumn<QString>("window"); // the main window's stored bounds
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("low on the screen, Escape")
        << "Left=20\r\nTop=560\r\nWidth=400\r\nHeight=220" << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("at the right edge, Ctrl+W")
        << "Left=600\r\nTop=100\r\nWidth=190\r\nHeight=220" << int(Qt::Key_W) << int(Qt::ControlModifier);
}

void TestMainWindow::helpIsOnScreenAndClosesByKey() {
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(sampleList, "[Window]\r\n" + window.toStdString() + "\r\n");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (int opening = 0; opening < 2; ++opening) {
        program.trigger("Help");
        auto* viewer = program.form().findChild<HelpViewer*>("HelpViewer");
        QVERIFY(viewer);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        QCoreApplication::processEvents();
        QVERIFY2(screen.contains(viewer->frameGeometry()),
                 qPrintable(QString::number(viewer->frameGeometry().bottom())));
        QTest::keyClick(viewer->browser(), static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
        QVERIFY(!viewer->isVisible());
    }
}

void TestMainWindow::screenReadersReadTheCells() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(sampleList);
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(&program.grid());
    QVERIFY(grid);
    QAccessibleTableInterface* table = grid->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->columnCount(), 4);
    QCOMPARE(table->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("Wilmslow, Cheshire"));
    QAccessibleInterface* save = QAccessible::queryAccessibleInterface(program.button("SaveBtn"));
    QCOMPARE(save->text(QAccessible::Name), QStringLiteral("Saves phone list"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_MainWindow.moc"
