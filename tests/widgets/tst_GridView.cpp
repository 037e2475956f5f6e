#include "io/CellCodec.h"
#include "support/ScriptedDialogs.h"
#include "widgets/GridModel.h"
#include "widgets/GridView.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

using namespace dialdex;

namespace {

// A shown grid of a title row and `rows` entries in two columns, "r<row>c<col>".
struct ShownGrid {
    explicit ShownGrid(int rows) {
        PhoneTable& table = grid.table();
        table.SetColCount(2);
        table.SetRowCount(rows + 1);
        for (int row = 0; row <= rows; ++row)
            for (int col = 0; col < 2; ++col)
                table.SetCellText(col, row, "r" + std::to_string(row) + "c" + std::to_string(col));
        grid.SetAllColWidths({80, 80});
        grid.SetDefaultRowHeight(18);
        grid.resize(240, 200);
        grid.show();
        grid.activateWindow();
        if (!QTest::qWaitForWindowActive(&grid))
            qWarning("grid not shown");
    }
    QPoint centre(int col, int row) const { return grid.viewport()->mapFrom(&grid, grid.CellRect(col, row).center()); }
    PhoneTable table;
    GridView grid{table};
};

} // namespace

class TestGridView : public QObject {
    Q_OBJECT

private slots:
    void titleRowIsTheFixedHeader();
    void dragSelectsABlock();
    void keysMoveAndExtendTheSelection_data();
    void keysMoveAndExtendTheSelection();
    void noEditingOutsideEditMode();
    void pointToCell();
    void topVisibleRowMayBeTheLastRow();
    void cellsShowAsUtf8OrWindows1252_data();
    void cellsShowAsUtf8OrWindows1252();
    void typedTextIsCutAtACharacter();
    void tableChangesReachTheModelPrecisely_data();
    void tableChangesReachTheModelPrecisely();
    void twoViewsFollowOneTable();
    void tabInAnEditorMovesTheCurrentCell_data();
    void tabInAnEditorMovesTheCurrentCell();
    void failedKeyIsReportedNotThrown_data();
    void failedKeyIsReportedNotThrown();
};

void TestGridView::titleRowIsTheFixedHeader() {
    ShownGrid shown(30);
    GridView& grid = shown.grid;
    QVERIFY(grid.horizontalHeader()->isVisible());
    QVERIFY(!grid.verticalHeader()->isVisible());
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("r0c1"));
    QCOMPARE(grid.model()->rowCount(), 30);
    // Scrolling moves the entries, never the titles.
    grid.verticalScrollBar()->setValue(5);
    QCOMPARE(grid.TopVisibleRow(), 6);
    QCOMPARE(grid.MouseCoord(grid.CellRect(0, 0).center()), (GridCoord{0, 0}));
    QCOMPARE(grid.horizontalHeader()->sectionSize(0), 81);
    QCOMPARE(grid.horizontalHeader()->height(), 19);
}

void TestGridView::dragSelectsABlock() {
    ShownGrid shown(10);
    GridView& grid = shown.grid;
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, shown.centre(1, 4));
    QTest::mouseMove(grid.viewport(), shown.centre(0, 2));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, shown.centre(0, 2));
    QCOMPARE(grid.table().SelectionRect(), (GridRect{0, 2, 1, 4}));
    QCOMPARE(grid.table().Anchor(), (GridCoord{1, 4}));
    QCOMPARE(grid.table().Current(), (GridCoord{0, 2}));
}

void TestGridView::keysMoveAndExtendTheSelection_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<GridRect>("selection");
    QTest::newRow("down") << int(Qt::Key_Down) << 0 << GridRect{0, 3, 0, 3};
    QTest::newRow("shift+down extends") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << GridRect{0, 2, 0, 3};
    QTest::newRow("up stops below the titles") << int(Qt::Key_Up) << 0 << GridRect{0, 1, 0, 1};
    QTest::newRow("end") << int(Qt::Key_End) << 0 << GridRect{1, 2, 1, 2};
    QTest::newRow("ctrl+end") << int(Qt::Key_End) << int(Qt::ControlModifier) << GridRect{1, 10, 1, 10};
    QTest::newRow("left stops at the first column") << int(Qt::Key_Left) << 0 << GridRect{0, 2, 0, 2};
}

void TestGridView::keysMoveAndExtendTheSelection() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(GridRect, selection);
    ShownGrid shown(10);
    GridView& grid = shown.grid;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, shown.centre(0, 2));
    if (key == Qt::Key_Up)
        QTest::keyClick(&grid, Qt::Key_Up);
    QTest::keyClick(&grid, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
    QCOMPARE(grid.table().SelectionRect(), selection);
}

void TestGridView::noEditingOutsideEditMode() {
    ShownGrid shown(3);
    GridView& grid = shown.grid;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, shown.centre(1, 2));
    QTest::keyClicks(&grid, "xyz");
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, shown.centre(1, 2));
    QVERIFY(!grid.viewport()->findChild<QLineEdit*>());
    QCOMPARE(grid.table().CellText(1, 2), std::string("r2c1"));

    grid.SetOptions(grid.Options() | GridView::goEditing);
    QTest::keyClick(&grid, 'n');
    QTest::keyClicks(QApplication::focusWidget(), "ew");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(grid.table().CellText(1, 2), std::string("new"));
}

void TestGridView::pointToCell() {
    ShownGrid shown(3);
    GridView& grid = shown.grid;
    QCOMPARE(grid.MouseCoord(grid.CellRect(1, 3).center()), (GridCoord{1, 3}));
    // Below the last row and right of the last column no cell lies.
    QCOMPARE(grid.MouseCoord(QPoint(grid.CellRect(0, 3).center().x(), grid.CellRect(0, 3).bottom() + 20)),
             (GridCoord{-1, -1}));
    QCOMPARE(grid.MouseCoord(QPoint(grid.CellRect(1, 1).right() + 20, grid.CellRect(1, 1).center().y())),
             (GridCoord{-1, -1}));
}

void TestGridView::topVisibleRowMayBeTheLastRow() {
    ShownGrid shown(40);
    GridView& grid = shown.grid;
    QSignalSpy scrolled(&grid, &GridView::topLeftChanged);
    grid.SetTopVisibleRow(40);
    QCOMPARE(grid.TopVisibleRow(), 40);
    QCOMPARE(scrolled.size(), 1);
    // The horizontal position is left alone.
    QCOMPARE(grid.LeftVisibleCol(), 0);
    QVERIFY(grid.CellRect(0, 40).top() < grid.CellRect(0, 40).height() * 2);
}

void TestGridView::cellsShowAsUtf8OrWindows1252_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ascii") << QByteArray("Smith") << "Smith";
    QTest::newRow("utf-8") << QByteArray("Jos\xc3\xa9") << QString::fromUtf8("Jos\xc3\xa9");
    QTest::newRow("windows-1252") << QByteArray("Jos\xe9 \x80 \x93x\x94")
                                  << QString::fromUtf8("Jos\xc3\xa9 \xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d");
}

void TestGridView::cellsShowAsUtf8OrWindows1252() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    ShownGrid grid(2);
    grid.grid.table().SetCellText(0, 1, bytes.toStdString());
    QCOMPARE(grid.grid.model()->index(0, 0).data().toString(), shown);
    // Shown is not stored: the bytes stay as they were.
    QCOMPARE(QByteArray::fromStdString(grid.grid.table().CellText(0, 1)), bytes);
}

void TestGridView::typedTextIsCutAtACharacter() {
    // 127 two-byte letters and one more: 256 bytes, cut to 254 so no letter is split.
    const QString typed = QString(128, QChar(0xE9));
    const std::string stored = cellFromTyped(typed);
    QCOMPARE(stored.size(), size_t(254));
    QCOMPARE(cellDisplayText(stored), QString(127, QChar(0xE9)));
    QCOMPARE(cellFromTyped(QStringLiteral("plain")), std::string("plain"));
}

namespace {

// Each change, on a table of a title row and four entries in three columns ("r<row>c<col>").
const std::map<QString, std::function<void(PhoneTable&)>>& tableChanges() {
    static const std::map<QString, std::function<void(PhoneTable&)>> changes{
        {"insert rows", [](PhoneTable& t) { t.InsertRows(2, 2); }},
        {"remove rows", [](PhoneTable& t) { t.RemoveRows(2, 2); }},
        {"move a row down", [](PhoneTable& t) { t.MoveRow(1, 3); }},
        {"move a row up", [](PhoneTable& t) { t.MoveRow(4, 1); }},
        {"grow the row count", [](PhoneTable& t) { t.SetRowCount(7); }},
        {"shrink the row count", [](PhoneTable& t) { t.SetRowCount(3); }},
        {"insert a column", [](PhoneTable& t) { t.InsertCol(0); }},
        {"remove a column", [](PhoneTable& t) { t.RemoveCol(0); }},
        {"move a column", [](PhoneTable& t) { t.MoveCol(0, 2); }},
        {"exchange two rows", [](PhoneTable& t) { t.ExchangeRows(1, 3); }},
        {"held changes",
         [](PhoneTable& t) {
             const PhoneTable::UpdateHold hold(t);
             t.SetRowCount(4);
             t.SetCellText(0, 3, "x");
         }},
        {"fixed rows lowered", [](PhoneTable& t) { t.SetRowCount(1); }},
    };
    return changes;
}

} // namespace

void TestGridView::tableChangesReachTheModelPrecisely_data() {
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QStringList>("column0"); // the first column's model rows afterwards
    QTest::addColumn<int>("columns");

    const QStringList before{"r1c0", "r2c0", "r3c0", "r4c0"};
    QTest::newRow("insert rows") << "rowsInserted" << QStringList{"r1c0", "", "", "r2c0", "r3c0", "r4c0"} << 3;
    QTest::newRow("remove rows") << "rowsRemoved" << QStringList{"r1c0", "r4c0"} << 3;
    QTest::newRow("move a row down") << "rowsMoved" << QStringList{"r2c0", "r3c0", "r1c0", "r4c0"} << 3;
    QTest::newRow("move a row up") << "rowsMoved" << QStringList{"r4c0", "r1c0", "r2c0", "r3c0"} << 3;
    QTest::newRow("grow the row count") << "rowsInserted" << (before + QStringList{"", ""}) << 3;
    QTest::newRow("shrink the row count") << "rowsRemoved" << QStringList{"r1c0", "r2c0"} << 3;
    QTest::newRow("insert a column") << "columnsInserted" << QStringList{"", "", "", ""} << 4;
    QTest::newRow("remove a column") << "columnsRemoved" << QStringList{"r1c1", "r2c1", "r3c1", "r4c1"} << 2;
    QTest::newRow("move a column") << "columnsMoved" << QStringList{"r1c1", "r2c1", "r3c1", "r4c1"} << 3;
    QTest::newRow("exchange two rows") << "dataChanged" << QStringList{"r3c0", "r2c0", "r1c0", "r4c0"} << 3;
    QTest::newRow("held changes") << "modelReset" << QStringList{"r1c0", "r2c0", "x"} << 3;
    QTest::newRow("fixed rows lowered") << "modelReset" << QStringList{"r0c0"} << 3;
}

// Inserts, removes and moves reach a view as such, so it keeps its place; only held changes reset it.
void TestGridView::tableChangesReachTheModelPrecisely() {
    QFETCH(QString, signal);
    QFETCH(QStringList, column0);
    QFETCH(int, columns);

    PhoneTable table;
    table.SetColCount(3);
    table.SetRowCount(5);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
            table.SetCellText(col, row, "r" + std::to_string(row) + "c" + std::to_string(col));
    GridModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const std::map<QString, const char*> signatures{
        {"rowsInserted", "rowsInserted(QModelIndex,int,int)"},
        {"rowsRemoved", "rowsRemoved(QModelIndex,int,int)"},
        {"rowsMoved", "rowsMoved(QModelIndex,int,int,QModelIndex,int)"},
        {"columnsInserted", "columnsInserted(QModelIndex,int,int)"},
        {"columnsRemoved", "columnsRemoved(QModelIndex,int,int)"},
        {"columnsMoved", "columnsMoved(QModelIndex,int,int,QModelIndex,int)"},
        {"dataChanged", "dataChanged(QModelIndex,QModelIndex,QList<int>)"},
        {"modelReset", "modelReset()"},
    };
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
    for (const auto& [name, signature] : signatures) {
        const int index = model.metaObject()->indexOfSignal(signature);
        QVERIFY2(index >= 0, signature);
        spies[name] = std::make_unique<QSignalSpy>(&model, model.metaObject()->method(index));
    }

    tableChanges().at(QTest::currentDataTag())(table);

    for (const auto& [name, spy] : spies)
        QVERIFY2(spy->isEmpty() == (name != signal), qPrintable(name));
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.index(row, 0).data().toString();
    QCOMPARE(shown, column0);
    QCOMPARE(model.columnCount(), columns);
}

void TestGridView::twoViewsFollowOneTable() {
    PhoneTable table;
    GridView first(table);
    GridView second(table);
    table.SetColCount(2);
    table.SetRowCount(4);
    table.SetCellText(1, 2, "both");
    for (GridView* view : {&first, &second}) {
        QCOMPARE(view->model()->rowCount(), 3);
        QCOMPARE(view->model()->columnCount(), 2);
        QCOMPARE(view->model()->index(1, 1).data().toString(), QStringLiteral("both"));
    }
}

void TestGridView::tabInAnEditorMovesTheCurrentCell_data() {
    QTest::addColumn<GridCoord>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<GridCoord>("next");
    QTest::newRow("Tab") << GridCoord{0, 2} << int(Qt::Key_Tab) << GridCoord{1, 2};
    QTest::newRow("Tab at the end of a row") << GridCoord{1, 2} << int(Qt::Key_Tab) << GridCoord{0, 3};
    QTest::newRow("Shift+Tab") << GridCoord{1, 2} << int(Qt::Key_Backtab) << GridCoord{0, 2};
}

// Typing goes on in the next cell after Tab; the highlight and the current cell go with it and stay there after
// Enter.
void TestGridView::tabInAnEditorMovesTheCurrentCell() {
    QFETCH(GridCoord, start);
    QFETCH(int, key);
    QFETCH(GridCoord, next);
    ShownGrid shown(3);
    GridView& grid = shown.grid;
    PhoneTable& table = grid.table();
    grid.SetOptions(grid.Options() | GridView::goEditing);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, shown.centre(start.col, start.row));
    QTest::keyClick(&grid, 'a');
    QTest::keyClicks(QApplication::focusWidget(), "bc");
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key),
                    key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    QCoreApplication::processEvents();
    QCOMPARE(table.CellText(start.col, start.row), std::string("abc"));
    QCOMPARE(table.Current(), next);
    QCOMPARE(table.SelectionRect(), (GridRect{next.col, next.row, next.col, next.row}));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY2(editor, "the next cell is being edited");
    QCOMPARE(grid.gridModel()->tableCoord(grid.indexAt(editor->geometry().center())), next);

    QTest::keyClicks(editor, "xyz");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(table.CellText(next.col, next.row).substr(0, 3), std::string("xyz"));
    QCOMPARE(table.Current(), next);
    QCOMPARE(table.SelectionRect(), (GridRect{next.col, next.row, next.col, next.row}));
    QCOMPARE(grid.currentIndex(), grid.gridModel()->modelIndex(next.col, next.row));
}

void TestGridView::failedKeyIsReportedNotThrown_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier);
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier);
}

// The selection may name a cell outside the table (setting it does no range check); a paste there fails, and the
// failure reaches the error box like any other command's instead of tearing through the event loop.
void TestGridView::failedKeyIsReportedNotThrown() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ScriptedDialogs dialogs;
    ShownGrid shown(3);
    GridView& grid = shown.grid;
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    grid.table().SetSelectionRect({-1, -1, -1, -1});
    QTest::keyClick(&grid, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
    QCOMPARE(dialogs.texts(), QStringList{"Grid index out of range."});
    QCOMPARE(dialogs.messages().first().caption, QStringLiteral("Dialdex"));
    QCOMPARE(dialogs.messages().first().icon, MessageIcon::Stop);
    // Nothing was pasted, and the grid goes on answering keys.
    QCOMPARE(grid.table().CellText(0, 1), std::string("r1c0"));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, shown.centre(1, 2));
    QTest::keyClick(&grid, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
    QCOMPARE(grid.table().CellText(1, 2), std::string("pasted"));
    QCOMPARE(dialogs.messages().size(), 1);
}

QTEST_MAIN(TestGridView)
#include "tst_GridView.moc"
