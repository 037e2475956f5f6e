#include "app/Form1.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"
#include "widgets/GridView.h"

#include <QAction>
#include <QHeaderView>
#include <QToolButton>
#include <QtTest>

using namespace dialdex;

namespace {

QStringList column(GridView& grid, int col) {
    QStringList result;
    for (int row = 1; row < grid.table().RowCount(); ++row)
        result << QString::fromStdString(grid.table().CellText(col, row));
    return result;
}

const std::string unsortedList = "Name,Town\r\nbob,Rome\r\nZed,Oslo\r\n\"\",Bonn\r\nAnn,Rome\r\n";

} // namespace

class TestSortCommands : public QObject {
    Q_OBJECT

private slots:
    void sortCommandSortsAndSwitches_data();
    void sortCommandSortsAndSwitches();
    void switchingSortingOffSortsOnceMore_data();
    void switchingSortingOffSortsOnceMore();
    void titleClicksChooseColumnAndDirection();
    void titleClickNeedsSortingOnAndTwoEntries_data();
    void titleClickNeedsSortingOnAndTwoEntries();
    void editModeRefusesSorting();
    void selectedRecordStaysSelected();
    void directionMarkIsDrawnBesideTheTitle();
};

void TestSortCommands::sortCommandSortsAndSwitches_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("tool button") << false;
    QTest::newRow("menu item") << true;
}

void TestSortCommands::sortCommandSortsAndSwitches() {
    QFETCH(bool, byMenu);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(unsortedList, "[Sort]\r\nDown=0\r\n");
    TForm1& form = program.form();
    const auto sortCommand = [&] {
        if (byMenu)
            program.trigger("SortOn");
        else
            program.click("SortBtn");
    };

    sortCommand();
    QVERIFY(form.sortActive());
    QVERIFY(program.button("SortBtn")->isChecked());
    QVERIFY(program.menuItem("SortOn")->isChecked());
    QVERIFY(program.grid().SortShow());
    // Bytes order: the empty text first, upper case before lower case.
    QCOMPARE(column(program.grid(), 0), (QStringList{"", "Ann", "Zed", "bob"}));
    QCOMPARE(program.cellText(0, 0), QStringLiteral("Name"));

    sortCommand();
    QVERIFY(!form.sortActive());
    QVERIFY(!program.button("SortBtn")->isChecked());
    QVERIFY(!program.menuItem("SortOn")->isChecked());
    QVERIFY(!program.grid().SortShow());
    QCOMPARE(column(program.grid(), 0), (QStringList{"", "Ann", "Zed", "bob"}));
}

void TestSortCommands::switchingSortingOffSortsOnceMore_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("tool button") << false;
    QTest::newRow("menu item") << true;
}

// Sorting is on from the settings, but nothing is sorted at start-up; switching it off sorts the rows one last time.
void TestSortCommands::switchingSortingOffSortsOnceMore() {
    QFETCH(bool, byMenu);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(unsortedList, "[Sort]\r\nOn=1\r\nDown=1\r\nColumn=0\r\n");
    TForm1& form = program.form();
    QCOMPARE(column(program.grid(), 0), (QStringList{"bob", "Zed", "", "Ann"}));
    if (byMenu)
        program.trigger("SortOn");
    else
        program.click("SortBtn");
    QVERIFY(!form.sortActive());
    QVERIFY(!program.button("SortBtn")->isChecked());
    QCOMPARE(column(program.grid(), 0), (QStringList{"bob", "Zed", "Ann", ""}));
}

void TestSortCommands::titleClicksChooseColumnAndDirection() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(unsortedList, "[Sort]\r\nOn=1\r\nDown=0\r\nColumn=0\r\n");
    GridView& grid = program.grid();

    // The sort column's title flips the direction and sorts again.
    program.clickCell(0, 0);
    QCOMPARE(grid.SortDirection(), SortDirection::sdDescending);
    QCOMPARE(column(grid, 0), (QStringList{"bob", "Zed", "Ann", ""}));
    program.clickCell(0, 0);
    QCOMPARE(grid.SortDirection(), SortDirection::sdAscending);
    QCOMPARE(column(grid, 0), (QStringList{"", "Ann", "Zed", "bob"}));

    // Another column's title always sorts that column ascending.
    program.clickCell(0, 0);
    program.clickCell(1, 0);
    QCOMPARE(grid.SortColumn(), 1);
    QCOMPARE(grid.SortDirection(), SortDirection::sdAscending);
    QCOMPARE(column(grid, 1), (QStringList{"Bonn", "Oslo", "Rome", "Rome"}));
    // A title click does not switch sorting: only the column and direction changed.
    QVERIFY(program.form().sortActive());
}

void TestSortCommands::titleClickNeedsSortingOnAndTwoEntries_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("sortingOn");
    QTest::newRow("sorting off") << QString::fromStdString(unsortedList) << false;
    QTest::newRow("one entry") << "Name,Town\r\nbob,Rome\r\n" << true;
}

void TestSortCommands::titleClickNeedsSortingOnAndTwoEntries() {
    QFETCH(QString, list);
    QFETCH(bool, sortingOn);
    ScriptedDialogs dialogs;
    RunningProgram program =
        startProgram(list.toStdString(), std::string("[Sort]\r\nDown=0\r\nOn=") + (sortingOn ? "1" : "0") + "\r\n");
    const QStringList before = column(program.grid(), 0);
    program.clickCell(1, 0);
    QCOMPARE(program.grid().SortColumn(), 0);
    QCOMPARE(program.grid().SortDirection(), SortDirection::sdAscending);
    QCOMPARE(column(program.grid(), 0), before);
}

void TestSortCommands::editModeRefusesSorting() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(unsortedList, "[Sort]\r\nOn=1\r\n");
    TForm1& form = program.form();
    program.click("EditBtn");
    QVERIFY(!program.button("SortBtn")->isChecked());
    QVERIFY(!program.menuItem("SortOn")->isChecked());
    const QStringList before = column(program.grid(), 1);

    program.click("SortBtn");
    QVERIFY(!program.button("SortBtn")->isChecked());
    program.trigger("SortOn");
    QVERIFY(!program.menuItem("SortOn")->isChecked());
    QVERIFY(!program.button("SortBtn")->isChecked());
    QVERIFY(form.sortActive());
    QCOMPARE(column(program.grid(), 1), before);
}

void TestSortCommands::selectedRecordStaysSelected() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(unsortedList, "[Sort]\r\nDown=0\r\n");
    GridView& grid = program.grid();
    program.clickCell(1, 2);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      grid.viewport()->mapFrom(&grid, grid.CellRect(1, 4).center()));
    QCOMPARE(grid.table().SelectionRect(), (GridRect{1, 2, 1, 4}));
    QCOMPARE(program.cellText(0, 4), QStringLiteral("Ann"));

    program.click("SortBtn");
    // The current record (Ann, the end of the range) moved to row 2 and is the only cell selected.
    QCOMPARE(grid.table().SelectionRect(), (GridRect{1, 2, 1, 2}));
    QCOMPARE(program.cellText(0, 2), QStringLiteral("Ann"));
}

void TestSortCommands::directionMarkIsDrawnBesideTheTitle() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(unsortedList, "[Sort]\r\nColumn=1\r\n");
    GridView& grid = program.grid();
    QHeaderView* header = grid.horizontalHeader();
    const int titleWidth = QFontMetrics(grid.font()).horizontalAdvance(QStringLiteral("Town"));
    const QRect markArea(header->sectionViewportPosition(1) + 2 + titleWidth + 10, 0, 8, header->height());

    const QImage without = header->viewport()->grab(markArea).toImage();
    program.click("SortBtn");
    const QImage with = header->viewport()->grab(markArea).toImage();
    QVERIFY(with != without);
    // Nothing is drawn beside the titles of other columns.
    const QRect otherArea(2 + QFontMetrics(grid.font()).horizontalAdvance(QStringLiteral("Name")) + 10, 0, 8,
                          header->height());
    program.click("SortBtn");
    const QImage otherOff = header->viewport()->grab(otherArea).toImage();
    program.click("SortBtn");
    QCOMPARE(header->viewport()->grab(otherArea).toImage(), otherOff);
}

QTEST_MAIN(TestSortCommands)
#include "tst_SortCommands.moc"
