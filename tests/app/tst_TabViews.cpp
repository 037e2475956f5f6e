#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "support/GridMenus.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"
#include "support/TableRows.h"
#include "widgets/GridView.h"
#include "widgets/TabStrip.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QComboBox>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

namespace {

// The tab names as the strip keeps them.
QStringList tabList(const TabStrip& tabs) {
    QStringList names;
    for (const std::string& name : tabs.Tabs())
        names << QString::fromStdString(name);
    return names;
}

// Clicks a tab of the strip as the user does.
QStringList names(GridView& grid) {
    QStringList result;
    for (int row = 1; row < grid.table().RowCount(); ++row)
        result << QString::fromStdString(grid.table().CellText(0, row));
    return result;
}

QStringList phoneColumnChoices(const TModemDlg& modem) {
    QStringList result;
    for (int i = 0; i < modem.PhoneCol->count(); ++i)
        result << modem.PhoneCol->itemText(i);
    return result;
}

const std::string groupedList = "Name,Phone,Tab\r\n"
                                "Ann,1,Work\r\n"
                                "Bob,2,home\r\n"
                                "Cid,3,\"\"\r\n"
                                "Dee,4,Work\r\n"
                                "Eve,5,Home\r\n"
                                "Fay,6,Club\r\n";

// Tab names with the access-key sign in them.
const std::string ampersandList = "Name,Tab\r\n"
                                  "Ann,R&D\r\n"
                                  "Bob,Sales\r\n"
                                  "Cid,R&D\r\n";

// The tabs as a screen reader finds them (the strip's scroll buttons are its children too).
QList<QAccessibleInterface*> accessibleTabs(TabStrip& tabs) {
    QList<QAccessibleInterface*> result;
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(&tabs);
    for (int i = 0; strip && i < strip->childCount(); ++i)
        if (strip->child(i)->role() == QAccessible::PageTab)
            result << strip->child(i);
    return result;
}

// The first scrollable column from the first scrollable row down: the names, or in edit mode the titles' row
// and then the names.
QStringList shownNames(GridView& grid) {
    const dialdex::PhoneTable& table = grid.table();
    QStringList result;
    for (int row = table.FixedRows(); row < table.RowCount(); ++row)
        result << QString::fromStdString(table.CellText(table.FixedCols(), row));
    return result;
}

// The tab the strip shows selected is the selected tab, and the grid shows its view.
void verifyStripAndGridAgree(RunningProgram& program, int tab, const QStringList& rows) {
    TabStrip& tabs = program.tabs();
    QCOMPARE(tabs.TabIndex(), tab);
    QCOMPARE(tabs.currentIndex(), tab);
    QCOMPARE(shownNames(program.grid()), rows);
}

// Two tabs, the tab column last, so that a paste into it reaches past the last column.
const std::string twoTabs = "Name,Tab\r\n"
                            "Ann,H\r\n"
                            "Bob,W\r\n"
                            "Cid,H\r\n";

// Every way the grid's columns change, in the order of the cases of columnChangesKeepRowsWhole.
enum class ColumnChange { KeyPaste, KeyPasteInEditMode, PasteRow, PasteColumn, InsertColumn, DeleteColumn, EditMode };

void changeColumns(RunningProgram& program, ColumnChange change) {
    QClipboard& clipboard = *QGuiApplication::clipboard();
    if (change != ColumnChange::KeyPaste)
        program.click("EditBtn");
    // In edit mode the table stands one row and one column further.
    switch (change) {
    case ColumnChange::KeyPaste:
        clipboard.setText("W\tnote");
        program.clickCell(1, 1);
        QTest::keyClick(&program.grid(), Qt::Key_V, Qt::ControlModifier);
        break;
    case ColumnChange::KeyPasteInEditMode:
        clipboard.setText("W\tnote");
        program.clickCell(2, 2);
        QTest::keyClick(&program.grid(), Qt::Key_V, Qt::ControlModifier);
        break;
    case ColumnChange::PasteRow:
        clipboard.setText("Dan\tW\tnote");
        runPopupCommand(program, 1, 3, program.menuItem("PasteRow"));
        break;
    case ColumnChange::PasteColumn:
        clipboard.setText("Town\r\nLeeds\r\nYork\r\nHull");
        runPopupCommand(program, 2, 1, program.menuItem("PasteCol"));
        break;
    case ColumnChange::InsertColumn:
        runPopupCommand(program, 2, 1, program.menuItem("InsertCol"));
        break;
    case ColumnChange::DeleteColumn:
        runPopupCommand(program, 1, 1, program.menuItem("DeleteCol"));
        break;
    case ColumnChange::EditMode:
        break;
    }
    if (change != ColumnChange::KeyPaste)
        program.click("EditBtn");
}

} // namespace

Q_DECLARE_METATYPE(ColumnChange)

class TestTabViews : public QObject {
    Q_OBJECT

private slots:
    void tabNamesComeFromTheTabColumn_data();
    void tabNamesComeFromTheTabColumn();
    void namedTabShowsItsRowsOnly();
    void allRestoresTheMasterOrderThenSorts();
    void editModeRefusesNamedTabs();
    void newViewStartsAtItsFirstRow();
    void saveOnANamedTabWritesTheWholeList();
    void tabNamesShowAsWritten();
    void everyWayToATabAsksTheChangeHandler_data();
    void everyWayToATabAsksTheChangeHandler();
    void tabsCommandExplains();
    void columnChangesKeepRowsWhole_data();
    void columnChangesKeepRowsWhole();
    void phoneColumnChoice_data();
    void phoneColumnChoice();
};

void TestTabViews::tabNamesComeFromTheTabColumn_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("tabs");
    QTest::newRow("first form of a name is listed")
        << QString::fromStdString(groupedList) << QStringList{"All", "Work", "home", "Club"};
    QTest::newRow("title differing in case is no tab column") << "Name,tab\r\nAnn,Work\r\n" << QStringList{"All"};
    QTest::newRow("left of two Tab columns") << "Tab,Name,Tab\r\nA,x,B\r\nC,y,D\r\n" << QStringList{"All", "A", "C"};
    QTest::newRow("no tab column") << "Name,Phone\r\nAnn,1\r\n" << QStringList{"All"};
}

void TestTabViews::tabNamesComeFromTheTabColumn() {
    QFETCH(QString, list);
    QFETCH(QStringList, tabs);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(list.toStdString());
    QCOMPARE(tabList(program.tabs()), tabs);
    QCOMPARE(program.tabs().TabIndex(), 0);
}

void TestTabViews::namedTabShowsItsRowsOnly() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(groupedList);
    program.clickTab(2);
    QCOMPARE(program.tabs().TabIndex(), 2);
    // Only the rows written exactly as the tab's name; "Home" is listed under All alone.
    QCOMPARE(names(program.grid()), QStringList{"Bob"});
    QCOMPARE(program.grid().table().RowCount(), 2);
    QCOMPARE(program.cellText(0, 0), QStringLiteral("Name"));
    program.clickTab(1);
    QCOMPARE(names(program.grid()), (QStringList{"Ann", "Dee"}));
    program.clickTab(0);
    QCOMPARE(names(program.grid()), (QStringList{"Ann", "Bob", "Cid", "Dee", "Eve", "Fay"}));
}

void TestTabViews::allRestoresTheMasterOrderThenSorts() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram("Name,Tab\r\nCid,W\r\nAnn,W\r\nBob,H\r\n", "[Sort]\r\nOn=0\r\nDown=0\r\n");
    // Sorting once and switching it off leaves the sorted order until the view is rebuilt.
    program.click("SortBtn");
    program.click("SortBtn");
    QCOMPARE(names(program.grid()), (QStringList{"Ann", "Bob", "Cid"}));
    program.clickTab(1);
    QCOMPARE(names(program.grid()), (QStringList{"Cid", "Ann"}));
    program.clickTab(0);
    QCOMPARE(names(program.grid()), (QStringList{"Cid", "Ann", "Bob"}));

    // With sorting on, every change of tab ends sorted.
    program.click("SortBtn");
    program.clickTab(1);
    QCOMPARE(names(program.grid()), (QStringList{"Ann", "Cid"}));
    program.clickTab(0);
    QCOMPARE(names(program.grid()), (QStringList{"Ann", "Bob", "Cid"}));
}

void TestTabViews::editModeRefusesNamedTabs() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(groupedList);
    program.clickTab(1);
    program.click("EditBtn");
    // Entering edit mode brought the whole list back.
    QCOMPARE(program.tabs().TabIndex(), 0);
    QCOMPARE(program.grid().table().RowCount(), 8);
    program.clickTab(1);
    QCOMPARE(program.tabs().TabIndex(), 0);
    QVERIFY(dialogs.messages().isEmpty());
}

void TestTabViews::saveOnANamedTabWritesTheWholeList() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(groupedList);
    program.clickTab(2);
    QCOMPARE(names(program.grid()), QStringList{"Bob"});
    program.click("SaveBtn");
    QCOMPARE(program.phoneList(), groupedList);
    // The save went back to "All".
    verifyStripAndGridAgree(program, 0, QStringList{"Ann", "Bob", "Cid", "Dee", "Eve", "Fay"});
    QVERIFY(dialogs.messages().isEmpty());
}

void TestTabViews::newViewStartsAtItsFirstRow() {
    std::string list = "Name,Tab\r\n";
    for (int i = 1; i <= 400; ++i)
        list += "Name " + std::to_string(i) + (i % 2 ? ",Odd\r\n" : ",Even\r\n");
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(list);
    GridView& grid = program.grid();
    grid.verticalScrollBar()->setValue(299);
    QCOMPARE(grid.TopVisibleRow(), 300);

    program.clickTab(1);
    QCOMPARE(program.cellText(0, 1), QStringLiteral("Name 1"));
    QCOMPARE(grid.TopVisibleRow(), 1);
    QCOMPARE(grid.CellRect(0, 1).top(), grid.viewport()->geometry().top());

    grid.verticalScrollBar()->setValue(150);
    program.clickTab(2);
    QCOMPARE(program.cellText(0, 1), QStringLiteral("Name 2"));
    QCOMPARE(grid.TopVisibleRow(), 1);
    grid.verticalScrollBar()->setValue(150);
    program.clickTab(0);
    QCOMPARE(grid.TopVisibleRow(), 1);
}

void TestTabViews::tabNamesShowAsWritten() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(ampersandList);
    TabStrip& tabs = program.tabs();
    QStringList spoken;
    for (QAccessibleInterface* tab : accessibleTabs(tabs))
        spoken << tab->text(QAccessible::Name);
    QCOMPARE(spoken, (QStringList{"All", "R&D", "Sales"}));
    // Drawn with the sign, not with an underlined D.
    QCOMPARE(tabs.tabText(1), QStringLiteral("R&&D"));
}

void TestTabViews::everyWayToATabAsksTheChangeHandler_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("editMode");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("rows");
    const QStringList all{"Ann", "Bob", "Cid"};
    QTest::newRow("access key") << "access key" << false << 0 << all;
    QTest::newRow("access key in edit mode") << "access key" << true << 0 << QStringList{"Name", "Ann", "Bob", "Cid"};
    QTest::newRow("screen reader") << "screen reader" << false << 1 << QStringList{"Ann", "Cid"};
    QTest::newRow("screen reader in edit mode")
        << "screen reader" << true << 0 << QStringList{"Name", "Ann", "Bob", "Cid"};
    QTest::newRow("click") << "click" << false << 1 << QStringList{"Ann", "Cid"};
}

// However a tab is picked, the change goes through TabSetChange: in edit mode it is refused, and the strip never
// shows one tab while the grid shows another.
void TestTabViews::everyWayToATabAsksTheChangeHandler() {
    QFETCH(QString, way);
    QFETCH(bool, editMode);
    QFETCH(int, tab);
    QFETCH(QStringList, rows);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(ampersandList);
    TForm1& form = program.form();
    if (editMode)
        program.click("EditBtn");

    if (way == "access key") {
        QTest::keyClick(&form, Qt::Key_D, Qt::AltModifier);
    } else if (way == "screen reader") {
        const QList<QAccessibleInterface*> tabs = accessibleTabs(program.tabs());
        QCOMPARE(tabs.size(), 3);
        QAccessibleInterface* rd = tabs[1];
        QVERIFY(rd->actionInterface());
        QVERIFY(rd->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        rd->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    } else {
        program.clickTab(1);
    }
    QCoreApplication::processEvents();
    verifyStripAndGridAgree(program, tab, rows);
    QVERIFY(dialogs.messages().isEmpty());
}

void TestTabViews::columnChangesKeepRowsWhole_data() {
    QTest::addColumn<ColumnChange>("change");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("saved");
    // Keys change only the grid: a paste outside edit mode is gone at the next tab change, like any other.
    QTest::newRow("key paste that widens the grid")
        << ColumnChange::KeyPaste << QStringList{"Name|Tab", "Ann|H", "Bob|W", "Cid|H"}
        << "Name,Tab\r\nAnn,H\r\nBob,W\r\nCid,H\r\n";
    QTest::newRow("key paste in edit mode")
        << ColumnChange::KeyPasteInEditMode << QStringList{"Name|Tab|", "Ann|W|note", "Bob|W|", "Cid|H|"}
        << "Name,Tab,\"\"\r\nAnn,W,note\r\nBob,W,\"\"\r\nCid,H,\"\"\r\n";
    QTest::newRow("Paste Row wider than the list")
        << ColumnChange::PasteRow << QStringList{"Name|Tab|", "Ann|H|", "Dan|W|note", "Bob|W|", "Cid|H|"}
        << "Name,Tab,\"\"\r\nAnn,H,\"\"\r\nDan,W,note\r\nBob,W,\"\"\r\nCid,H,\"\"\r\n";
    QTest::newRow("Paste Column") << ColumnChange::PasteColumn
                                  << QStringList{"Name|Town|Tab", "Ann|Leeds|H", "Bob|York|W", "Cid|Hull|H"}
                                  << "Name,Town,Tab\r\nAnn,Leeds,H\r\nBob,York,W\r\nCid,Hull,H\r\n";
    QTest::newRow("Insert Column") << ColumnChange::InsertColumn
                                   << QStringList{"Name|New Column|Tab", "Ann||H", "Bob||W", "Cid||H"}
                                   << "Name,New Column,Tab\r\nAnn,\"\",H\r\nBob,\"\",W\r\nCid,\"\",H\r\n";
    QTest::newRow("Delete Column") << ColumnChange::DeleteColumn << QStringList{"Tab", "H", "W", "H"}
                                   << "Tab\r\nH\r\nW\r\nH\r\n";
    QTest::newRow("edit mode on and off")
        << ColumnChange::EditMode << QStringList{"Name|Tab", "Ann|H", "Bob|W", "Cid|H"}
        << "Name,Tab\r\nAnn,H\r\nBob,W\r\nCid,H\r\n";
}

void TestTabViews::columnChangesKeepRowsWhole() {
    QFETCH(ColumnChange, change);
    QFETCH(QStringList, list);
    QFETCH(QString, saved);
    ScriptedDialogs dialogs;
    // Delete Column asks first.
    dialogs.queueAnswer(MessageAnswer::Ok);
    RunningProgram program = startProgram(twoTabs);
    changeColumns(program, change);
    QVERIFY(!program.button("EditBtn")->isChecked());

    // The tab "W" shows the titles and the rows of W, each whole; "All" every row as the master list has it.
    const int w = static_cast<int>(tabList(program.tabs()).indexOf("W"));
    QVERIFY(w > 0);
    program.clickTab(w);
    QCOMPARE(program.tabs().TabIndex(), w);
    const QStringList shownOnW = rowsOf(program.grid().table());
    QCOMPARE(shownOnW.first(), list.first());
    for (const QString& row : shownOnW.mid(1))
        QVERIFY2(list.contains(row) && row.split('|').contains("W"), qPrintable(row));
    program.clickTab(0);
    QCOMPARE(rowsOf(program.grid().table()), list);

    program.click("SaveBtn");
    QCOMPARE(QString::fromStdString(program.phoneList()), saved);
    QCOMPARE(rowsOf(program.grid().table()), list);

    // A later paste that widens the grid again finds empty cells beside the other rows, not what an earlier one
    // left there.
    const dialdex::PhoneTable& table = program.grid().table();
    const int cols = table.ColCount();
    const int lastRow = table.RowCount() - 1;
    QGuiApplication::clipboard()->setText("x\ty");
    QTest::keyClick(&program.grid(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(table.Current(), (dialdex::GridCoord{cols - 1, lastRow}));
    QTest::keyClick(&program.grid(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(table.ColCount(), cols + 1);
    for (int row = 0; row < lastRow; ++row)
        QCOMPARE(program.cellText(cols, row), QString());
}

void TestTabViews::tabsCommandExplains() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(groupedList);
    program.trigger("Tabs");
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.messages().first().caption, QStringLiteral("Information"));
    QCOMPARE(dialogs.messages().first().icon, MessageIcon::Information);
    QCOMPARE(dialogs.messages().first().text,
             QStringLiteral("To add Tabs create a Tab column in edit mode and enter the Tab names"));
}

void TestTabViews::phoneColumnChoice_data() {
    QTest::addColumn<QString>("titles");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("selected");
    QTest::newRow("stored title") << "Name,Phone,Tab"
                                  << "Phone" << 1;
    QTest::newRow("no column bears it") << "Name,Phone,Tab"
                                        << "Fax" << -1;
    QTest::newRow("two columns bear it: the right one") << "Phone,Name,Phone"
                                                        << "Phone" << 2;
    QTest::newRow("case matters") << "Name,phone"
                                  << "Phone" << -1;
}

void TestTabViews::phoneColumnChoice() {
    QFETCH(QString, titles);
    QFETCH(QString, stored);
    QFETCH(int, selected);
    ScriptedDialogs dialogs;
    RunningProgram program =
        startProgram(titles.toStdString() + "\r\n", "[Modem]\r\nColumn=" + stored.toStdString() + "\r\n");
    const TModemDlg& modem = program.modemDialog();
    QCOMPARE(phoneColumnChoices(modem), titles.split(','));
    QCOMPARE(modem.PhoneCol->currentIndex(), selected);
}

QTEST_MAIN(TestTabViews)
#include "tst_TabViews.moc"
