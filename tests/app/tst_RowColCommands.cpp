#include "app/Form1.h"
#include "support/GridMenus.h"
#include "support/RunningProgram.h"
#include "support/SampleLists.h"
#include "support/ScriptedDialogs.h"
#include "support/TableRows.h"
#include "widgets/GridView.h"

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QtTest>

using namespace dialdex;

namespace {

// The table of threeEntries in edit mode: rows labelled 1 (titles) to 4, columns labelled 1 to 3.
const QStringList editRows{"|1|2|3", "1|Name|Town|Phone", "2|Ada|London|555 0101", "3|Bob|Paris|555 0102",
                           "4|Cid|Rome|555 0103"};

QClipboard& clipboard() {
    return *QGuiApplication::clipboard();
}

QAction* popupItem(RunningProgram& program, const QString& name) {
    auto* item = program.popupMenu()->findChild<QAction*>(name);
    if (!item)
        for (QAction* action : program.popupMenu()->actions())
            if (action->objectName() == name)
                item = action;
    return item;
}

int textWidth(RunningProgram& program, const QString& text) {
    return QFontMetrics(program.grid().font()).horizontalAdvance(text);
}

} // namespace

class TestRowColCommands : public QObject {
    Q_OBJECT

private slots:
    void init() { clipboard().clear(); }

    void insertRow_data();
    void insertRow();
    void insertingTwiceHalvesAgain();
    void commandKeepsWhatWasBeingTyped();
    void insertedTitleRowBecomesTheTitles();
    void insertColumn();
    void deleteRow_data();
    void deleteRow();
    void deleteColumn_data();
    void deleteColumn();
    void deletingRefitsTheColumns_data();
    void deletingRefitsTheColumns();
    void commandsThatDoNotApply_data();
    void commandsThatDoNotApply();
    void menuOpensAtThePointerOnCellsOnly();
    void menuOpensOnlyForTheRightButtonInEditMode();
    void copyColumn();
    void copyRow();
    void copyColumnThenPasteColumn();
    void copyRowThenPasteRow();
    void pasteGrowsTheTable_data();
    void pasteGrowsTheTable();
    void pasteRowOfACopiedColumn();
    void pasteWithoutTextStillInserts();
    void pasteSetsOnlyThePastedCells();
    void doubleClickCopiesTheCell_data();
    void doubleClickCopiesTheCell();
    void doubleClickWhereNoCellLiesDoesNothing();
    void clipboardKeys_data();
    void clipboardKeys();
    void spreadsheetTextPastesAndCopiesBack();
    void copiedLettersSurviveEveryEncoding();
    void longPastedPieceIsCutBetweenLetters();
};

void TestRowColCommands::insertRow_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("row labelled 3") << 3 << QStringList{"", "1", "2", "2.50", "3", "4"};
    QTest::newRow("title row") << 1 << QStringList{"", "0.50", "1", "2", "3", "4"};
    QTest::newRow("last row") << 4 << QStringList{"", "1", "2", "3", "3.50", "4"};
}

void TestRowColCommands::insertRow() {
    QFETCH(int, row);
    QFETCH(QStringList, labels);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    switchEditModeOn(program);
    runPopupCommand(program, 2, row, program.menuItem("InsertRow"));

    QCOMPARE(program.column(0), labels);
    QCOMPARE(program.rows().at(row), labels.at(row) + "|||");
    QCOMPARE(program.rows().at(row + 1), editRows.at(row));
    // The selection names the inserted row now.
    QCOMPARE(program.grid().table().SelectionRect(), (GridRect{2, row, 2, row}));
    QVERIFY(dialogs.messages().isEmpty());
}

void TestRowColCommands::insertingTwiceHalvesAgain() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    switchEditModeOn(program);
    runPopupCommand(program, 1, 3, program.menuItem("InsertRow"));
    runPopupCommand(program, 1, 3, program.menuItem("InsertRow"));
    QCOMPARE(program.column(0), (QStringList{"", "1", "2", "2.25", "2.50", "3", "4"}));
}

void TestRowColCommands::commandKeepsWhatWasBeingTyped() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    switchEditModeOn(program);
    program.clickCell(2, 2);
    typeIntoFocus("Leeds");
    runPopupCommand(program, 1, 4, program.menuItem("InsertRow"));
    QCOMPARE(program.column(2), (QStringList{"2", "Town", "Leeds", "Paris", "", "Rome"}));
}

void TestRowColCommands::insertedTitleRowBecomesTheTitles() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    switchEditModeOn(program);
    runPopupCommand(program, 1, 1, program.menuItem("InsertRow"));
    program.click("EditBtn");
    QCOMPARE(program.rows().mid(0, 2), (QStringList{"||", "Name|Town|Phone"}));
}

void TestRowColCommands::insertColumn() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    switchEditModeOn(program);
    runPopupCommand(program, 1, 3, program.menuItem("InsertCol"));

    QCOMPARE(program.rows(), (QStringList{"|0.50|1|2|3", "1|New Column|Name|Town|Phone", "2||Ada|London|555 0101",
                                          "3||Bob|Paris|555 0102", "4||Cid|Rome|555 0103"}));
    QCOMPARE(program.grid().table().SelectionRect(), (GridRect{1, 3, 1, 3}));
    // The columns are measured again: the new one is as wide as its title.
    QCOMPARE(program.grid().ColWidths(1), textWidth(program, "New Column") + 10);
}

void TestRowColCommands::deleteRow_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<bool>("narrower");
    QTest::newRow("OK") << int(MessageAnswer::Ok) << QStringList{"", "1", "2", "4"} << true;
    QTest::newRow("Cancel") << int(MessageAnswer::Cancel) << QStringList{"", "1", "2", "3", "4"} << false;
}

void TestRowColCommands::deleteRow() {
    QFETCH(int, answer);
    QFETCH(QStringList, labels);
    QFETCH(bool, narrower);
    ScriptedDialogs dialogs;
    RunningProgram program =
        startProgram("Name,Town\r\nAda,London\r\nBartholomew Longname,Paris\r\nCid,Rome\r\n", placedWindow);
    switchEditModeOn(program);
    const int nameWidth = program.grid().ColWidths(1);

    dialogs.queueAnswer(static_cast<MessageAnswer>(answer));
    runPopupCommand(program, 2, 3, program.menuItem("DeleteRow"));

    QCOMPARE(dialogs.messages().size(), 1);
    const MessageRequest& question = dialogs.messages().first();
    QCOMPARE(question.text, QStringLiteral("Delete Row 3 \"Bartholomew Longname\" ?"));
    QCOMPARE(question.caption, QStringLiteral("Confirm"));
    QCOMPARE(question.icon, MessageIcon::Question);
    QCOMPARE(question.buttons, MessageButtons::OkCancel);
    QCOMPARE(program.column(0), labels);
    // The columns are measured again whatever the answer.
    QCOMPARE(program.grid().ColWidths(1) < nameWidth, narrower);
    QCOMPARE(program.grid().ColWidths(1), textWidth(program, narrower ? "Name" : "Bartholomew Longname") + 10);
}

void TestRowColCommands::deleteColumn_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("result");
    const QStringList deleted{"|1|3", "1|Name|Phone", "2|Ada|555 0101", "3|Bob|555 0102", "4|Cid|555 0103"};
    QTest::newRow("OK on a cell") << 3 << int(MessageAnswer::Ok) << deleted;
    QTest::newRow("OK on the column label") << 0 << int(MessageAnswer::Ok) << deleted;
    QTest::newRow("Cancel") << 2 << int(MessageAnswer::Cancel) << editRows;
}

void TestRowColCommands::deleteColumn() {
    QFETCH(int, row);
    QFETCH(int, answer);
    QFETCH(QStringList, result);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    switchEditModeOn(program);
    dialogs.queueAnswer(static_cast<MessageAnswer>(answer));
    runPopupCommand(program, 2, row, program.menuItem("DeleteCol"));

    QCOMPARE(dialogs.messages().size(), 1);
    const MessageRequest& question = dialogs.messages().first();
    QCOMPARE(question.text, QStringLiteral("Delete Column 2 \"Town\" ?"));
    QCOMPARE(question.caption, QStringLiteral("Confirm"));
    QCOMPARE(question.icon, MessageIcon::Question);
    QCOMPARE(question.buttons, MessageButtons::OkCancel);
    QCOMPARE(program.rows(), result);
}

void TestRowColCommands::deletingRefitsTheColumns_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("refitted");
    QTest::newRow("Delete Row, OK") << "DeleteRow" << int(MessageAnswer::Ok) << true;
    QTest::newRow("Delete Row, Cancel") << "DeleteRow" << int(MessageAnswer::Cancel) << true;
    QTest::newRow("Delete Column, OK") << "DeleteCol" << int(MessageAnswer::Ok) << true;
    // A cancelled Delete Column does nothing at all.
    QTest::newRow("Delete Column, Cancel") << "DeleteCol" << int(MessageAnswer::Cancel) << false;
}

// A cell typed in place is not measured until the next fitting; Delete Row fits the columns whatever the answer,
// Delete Column when it deletes.
void TestRowColCommands::deletingRefitsTheColumns() {
    QFETCH(QString, command);
    QFETCH(int, answer);
    QFETCH(bool, refitted);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    switchEditModeOn(program);
    const int nameWidth = program.grid().ColWidths(1);
    program.clickCell(1, 4);
    typeIntoFocus(QStringLiteral("Maximilian Bartholomew"));
    pressKey(Qt::Key_Return);
    QCOMPARE(program.cellText(1, 4), QStringLiteral("Maximilian Bartholomew"));
    QCOMPARE(program.grid().ColWidths(1), nameWidth);

    dialogs.queueAnswer(static_cast<MessageAnswer>(answer));
    runPopupCommand(program, 3, 2, popupItem(program, command));
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(program.grid().ColWidths(1),
             refitted ? textWidth(program, QStringLiteral("Maximilian Bartholomew")) + 10 : nameWidth);
}

void TestRowColCommands::commandsThatDoNotApply_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("item");
    // Row commands on a column label, column commands on a row label, and every command on the corner.
    for (const char* item : {"DeleteRow", "InsertRow", "CopyRow", "PasteRow"})
        QTest::addRow("%s on a column label", item) << 2 << 0 << QString::fromLatin1(item);
    for (const char* item : {"DeleteCol", "InsertCol", "CopyCol", "PasteCol"})
        QTest::addRow("%s on a row label", item) << 0 << 3 << QString::fromLatin1(item);
    for (const char* item :
         {"CopyCol", "CopyRow", "PasteCol", "PasteRow", "DeleteCol", "DeleteRow", "InsertCol", "InsertRow"})
        QTest::addRow("%s on the corner", item) << 0 << 0 << QString::fromLatin1(item);
}

void TestRowColCommands::commandsThatDoNotApply() {
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, item);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    switchEditModeOn(program);
    clipboard().setText("x\ty");
    QAction* action = popupItem(program, item);
    QVERIFY(action);
    runPopupCommand(program, col, row, action);

    QCOMPARE(program.grid().table().SelectionRect(), (GridRect{col, row, col, row}));
    QCOMPARE(program.rows(), editRows);
    QVERIFY(dialogs.messages().isEmpty());
    QCOMPARE(clipboard().text(), QStringLiteral("x\ty"));
}

void TestRowColCommands::menuOpensAtThePointerOnCellsOnly() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    switchEditModeOn(program);
    GridView& grid = program.grid();
    program.clickCell(1, 2);

    QMenu* menu = rightClickCell(program, 3, 4);
    QVERIFY(menu);
    const QPoint pointer = grid.mapToGlobal(grid.CellRect(3, 4).center());
    QCOMPARE(menu->geometry().right() + 1, pointer.x());
    QCOMPARE(menu->geometry().top(), pointer.y());
    // The cell under the pointer is the whole selection before any item is picked.
    QCOMPARE(grid.table().SelectionRect(), (GridRect{3, 4, 3, 4}));
    menu->hide();

    // Below the last row no cell lies: no menu, and the selection stays.
    const QRect last = grid.CellRect(1, 4);
    const QPoint below(last.center().x(), last.bottom() + 3 * last.height());
    QVERIFY(grid.viewport()->geometry().contains(below));
    QTest::mouseClick(grid.viewport(), Qt::RightButton, Qt::NoModifier, grid.viewport()->mapFrom(&grid, below));
    QVERIFY(!menu->isVisible());
    QCOMPARE(grid.table().SelectionRect(), (GridRect{3, 4, 3, 4}));

    // Header cells have the menu too.
    QVERIFY(rightClickCell(program, 2, 0));
    QCOMPARE(grid.table().SelectionRect(), (GridRect{2, 0, 2, 0}));
    QVERIFY(rightClickCell(program, 0, 3));
    QCOMPARE(grid.table().SelectionRect(), (GridRect{0, 3, 0, 3}));
    QVERIFY(rightClickCell(program, 0, 0));
    QCOMPARE(grid.table().SelectionRect(), (GridRect{0, 0, 0, 0}));
    menu->hide();
}

void TestRowColCommands::menuOpensOnlyForTheRightButtonInEditMode() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    switchEditModeOn(program);
    program.clickCell(2, 3);
    QVERIFY(!program.popupMenu()->isVisible());
    program.clickCell(2, 3, Qt::MiddleButton);
    QVERIFY(!program.popupMenu()->isVisible());

    program.click("EditBtn");
    QVERIFY(!rightClickCell(program, 1, 2));
    QVERIFY(!rightClickCell(program, 1, 0));
}

void TestRowColCommands::copyColumn() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram("Name,Town\r\nAda,London\r\nBob,Paris\r\n", placedWindow);
    switchEditModeOn(program);
    runPopupCommand(program, 2, 3, program.menuItem("CopyCol"));
    QCOMPARE(clipboard().text(), QStringLiteral("Town\r\nLondon\r\nParis"));
    QCOMPARE(program.grid().table().SelectionRect(), (GridRect{2, 1, 2, 3}));
    QCOMPARE(program.rows(), (QStringList{"|1|2", "1|Name|Town", "2|Ada|London", "3|Bob|Paris"}));
}

void TestRowColCommands::copyRow() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    switchEditModeOn(program);
    runPopupCommand(program, 3, 2, program.menuItem("CopyRow"));
    QCOMPARE(clipboard().text(), QStringLiteral("Ada\tLondon\t555 0101"));
    QCOMPARE(program.grid().table().SelectionRect(), (GridRect{1, 2, 3, 2}));
}

void TestRowColCommands::copyColumnThenPasteColumn() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    switchEditModeOn(program);
    runPopupCommand(program, 3, 2, program.menuItem("CopyCol"));
    runPopupCommand(program, 1, 4, program.menuItem("PasteCol"));

    QCOMPARE(program.rows(), (QStringList{"|0.50|1|2|3", "1|Phone|Name|Town|Phone", "2|555 0101|Ada|London|555 0101",
                                          "3|555 0102|Bob|Paris|555 0102", "4|555 0103|Cid|Rome|555 0103"}));
    QCOMPARE(program.grid().table().SelectionRect(), (GridRect{1, 1, 1, 1}));
    QCOMPARE(program.grid().ColWidths(1), textWidth(program, "555 0101") + 10);
}

void TestRowColCommands::copyRowThenPasteRow() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    switchEditModeOn(program);
    runPopupCommand(program, 1, 2, program.menuItem("CopyRow"));
    runPopupCommand(program, 2, 4, program.menuItem("PasteRow"));

    QStringList expected = editRows;
    expected.insert(4, "3.50|Ada|London|555 0101");
    QCOMPARE(program.rows(), expected);
    QCOMPARE(program.grid().table().SelectionRect(), (GridRect{1, 4, 1, 4}));
}

void TestRowColCommands::pasteGrowsTheTable_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("result");
    QTest::newRow("column with more lines than rows") << "T\r\na\r\nb\r\nc\r\nd\r\ne"
                                                      << "PasteCol" << 3 << 2
                                                      << QStringList{"|1|2|2.50|3",
                                                                     "1|Name|Town|T|Phone",
                                                                     "2|Ada|London|a|555 0101",
                                                                     "3|Bob|Paris|b|555 0102",
                                                                     "4|Cid|Rome|c|555 0103",
                                                                     "|||d|",
                                                                     "|||e|"};
    QTest::newRow("row with more pieces than columns")
        << "p\tq\tr\ts\tt"
        << "PasteRow" << 1 << 3 << QStringList{"|1|2|3||",       "1|Name|Town|Phone||",    "2|Ada|London|555 0101||",
                                               "2.50|p|q|r|s|t", "3|Bob|Paris|555 0102||", "4|Cid|Rome|555 0103||"};
}

void TestRowColCommands::pasteGrowsTheTable() {
    QFETCH(QString, text);
    QFETCH(QString, item);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QStringList, result);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    switchEditModeOn(program);
    clipboard().setText(text);
    runPopupCommand(program, col, row, popupItem(program, item));
    QCOMPARE(program.rows(), result);
    QVERIFY(dialogs.messages().isEmpty());
}

void TestRowColCommands::pasteRowOfACopiedColumn() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    switchEditModeOn(program);
    runPopupCommand(program, 2, 3, program.menuItem("CopyCol"));
    runPopupCommand(program, 3, 2, program.menuItem("PasteRow"));
    QCOMPARE(program.rows(), (QStringList{"|1|2|3", "1|Name|Town|Phone", "1.50|Town||", "2|London|London|555 0101",
                                          "3|Paris|Paris|555 0102", "4|Rome|Rome|555 0103"}));
}

void TestRowColCommands::pasteWithoutTextStillInserts() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    switchEditModeOn(program);
    clipboard().clear();
    runPopupCommand(program, 2, 2, program.menuItem("PasteCol"));
    runPopupCommand(program, 1, 4, program.menuItem("PasteRow"));
    QCOMPARE(program.rows(), (QStringList{"|1|1.50|2|3", "1|Name|New Column|Town|Phone", "2|Ada||London|555 0101",
                                          "3|Bob||Paris|555 0102", "3.50||||", "4|Cid||Rome|555 0103"}));
}

void TestRowColCommands::pasteSetsOnlyThePastedCells() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    switchEditModeOn(program);
    clipboard().setText("a\tb\r\n");
    program.clickCell(2, 3);
    QTest::keyClick(&program.grid(), Qt::Key_V, Qt::ControlModifier);

    QStringList expected = editRows;
    expected[3] = "3|Bob|a|b";
    QCOMPARE(program.rows(), expected);
    QCOMPARE(program.grid().table().SelectionRect(), (GridRect{2, 3, 2, 3}));
}

void TestRowColCommands::doubleClickCopiesTheCell_data() {
    QTest::addColumn<bool>("editMode");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("copied");
    QTest::newRow("title") << false << 1 << 0 << "Town";
    QTest::newRow("entry") << false << 2 << 3 << "555 0103";
    QTest::newRow("title in edit mode") << true << 3 << 1 << "Phone";
    QTest::newRow("column label") << true << 2 << 0 << "2";
    QTest::newRow("row label") << true << 0 << 4 << "4";
    QTest::newRow("corner") << true << 0 << 0 << "";
}

void TestRowColCommands::doubleClickCopiesTheCell() {
    QFETCH(bool, editMode);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, copied);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    if (editMode)
        program.click("EditBtn");
    const QStringList before = program.rows();
    clipboard().setText("before");
    program.doubleClickCell(col, row);
    QCOMPARE(clipboard().text(), copied);
    QCOMPARE(clipboard().mimeData()->hasText(), true);
    QCOMPARE(program.rows(), before);
    QCOMPARE(program.form().listChanged(), editMode);
}

void TestRowColCommands::doubleClickWhereNoCellLiesDoesNothing() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    switchEditModeOn(program);
    GridView& grid = program.grid();
    const QRect last = grid.CellRect(2, 4);
    const QPoint below = grid.viewport()->mapFrom(&grid, QPoint(last.center().x(), last.bottom() + 3 * last.height()));
    clipboard().setText("before");
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, below);
    QCOMPARE(clipboard().text(), QStringLiteral("before"));
    QCOMPARE(program.rows(), editRows);
    QVERIFY(dialogs.messages().isEmpty());
}

void TestRowColCommands::clipboardKeys_data() {
    QTest::addColumn<bool>("editMode");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("clipboardAfter");
    QTest::addColumn<QStringList>("rowsAfter");

    // The block Ada..Paris is selected, with Paris the current cell; the clipboard holds "x\ty".
    const QString block = "Ada\tLondon\r\nBob\tParis";
    const QStringList unchanged{"Name|Town|Phone", "Ada|London|555 0101", "Bob|Paris|555 0102", "Cid|Rome|555 0103"};
    const QStringList pasted{"Name|Town|Phone", "Ada|London|555 0101", "Bob|x|y", "Cid|Rome|555 0103"};
    const QStringList cut{"Name|Town|Phone", "||555 0101", "||555 0102", "Cid|Rome|555 0103"};
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    const int none = Qt::NoModifier;
    for (const bool editMode : {false, true}) {
        const char* mode = editMode ? "edit mode" : "view";
        QTest::addRow("%s: Ctrl+C", mode) << editMode << int(Qt::Key_C) << ctrl << block << unchanged;
        QTest::addRow("%s: Ctrl+Insert", mode) << editMode << int(Qt::Key_Insert) << ctrl << block << unchanged;
        QTest::addRow("%s: Ctrl+V", mode) << editMode << int(Qt::Key_V) << ctrl << "x\ty" << pasted;
        QTest::addRow("%s: Shift+Insert", mode) << editMode << int(Qt::Key_Insert) << shift << "x\ty" << pasted;
        QTest::addRow("%s: Ctrl+X", mode) << editMode << int(Qt::Key_X) << ctrl << block << cut;
        QTest::addRow("%s: Shift+Delete", mode) << editMode << int(Qt::Key_Delete) << shift << block << cut;
        QTest::addRow("%s: Insert", mode) << editMode << int(Qt::Key_Insert) << none << "x\ty" << unchanged;
        QTest::addRow("%s: Delete", mode) << editMode << int(Qt::Key_Delete) << none << "x\ty" << unchanged;
    }
}

void TestRowColCommands::clipboardKeys() {
    QFETCH(bool, editMode);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, clipboardAfter);
    QFETCH(QStringList, rowsAfter);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    TForm1& form = program.form();
    const int shift = editMode ? 1 : 0;
    if (editMode)
        program.click("EditBtn");
    const bool listChanged = form.listChanged();
    const dialdex::MasterCopy master = form.masterList();

    program.clickCell(0 + shift, 1 + shift);
    program.clickCell(1 + shift, 2 + shift, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(program.grid().table().SelectionRect(), (GridRect{shift, 1 + shift, 1 + shift, 2 + shift}));
    clipboard().setText("x\ty");
    QTest::keyClick(&program.grid(), static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(clipboard().text(), clipboardAfter);
    if (editMode) {
        QStringList withLabels = editRows.mid(0, 1);
        for (int r = 0; r < rowsAfter.size(); ++r)
            withLabels << QString::number(r + 1) + "|" + rowsAfter.at(r);
        rowsAfter = withLabels;
    }
    QCOMPARE(program.rows(), rowsAfter);
    // Keys change only the grid.
    QCOMPARE(form.listChanged(), listChanged);
    QVERIFY(form.masterList() == master);
    QVERIFY(dialogs.messages().isEmpty());
}

void TestRowColCommands::spreadsheetTextPastesAndCopiesBack() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);

    // Spreadsheet programs put plain text with TABs and CR LF on the clipboard, a line break after the last row.
    auto* data = new QMimeData;
    data->setData("text/plain", QByteArray("Eve\tBerlin\t555 0104\r\nFay\tM\xC3\xA1laga\t555 0105\r\n"));
    clipboard().setMimeData(data);
    program.clickCell(0, 3);
    QTest::keyClick(&program.grid(), Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(program.rows(), (QStringList{"Name|Town|Phone", "Ada|London|555 0101", "Bob|Paris|555 0102",
                                          "Eve|Berlin|555 0104", QString::fromUtf8("Fay|Málaga|555 0105")}));
    QCOMPARE(program.grid().table().CellText(1, 4), std::string("M\xC3\xA1laga"));

    // Copied back it is the same text without the last line break, ready for a spreadsheet.
    program.clickCell(0, 3);
    program.clickCell(2, 4, Qt::LeftButton, Qt::ShiftModifier);
    QTest::keyClick(&program.grid(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(clipboard().mimeData()->hasText());
    QCOMPARE(clipboard().text(), QString::fromUtf8("Eve\tBerlin\t555 0104\r\nFay\tMálaga\t555 0105"));
}

void TestRowColCommands::copiedLettersSurviveEveryEncoding() {
    ScriptedDialogs dialogs;
    // A name from an old list in Windows-1252 and a town typed as UTF-8, in one row.
    RunningProgram program = startProgram("Name,Town\r\nM\xFCller,Z\xC3\xBCrich\r\n", placedWindow);
    switchEditModeOn(program);
    QCOMPARE(program.cellText(1, 2), QString::fromUtf8("Müller"));
    QCOMPARE(program.cellText(2, 2), QString::fromUtf8("Zürich"));
    runPopupCommand(program, 1, 2, program.menuItem("CopyRow"));
    QCOMPARE(clipboard().text(), QString::fromUtf8("Müller\tZürich"));
}

void TestRowColCommands::longPastedPieceIsCutBetweenLetters() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    switchEditModeOn(program);
    // 200 two-byte letters: 400 bytes, of which whole letters up to 255 bytes are kept.
    clipboard().setText(QString(200, QChar(0xE9)) + "\tnext");
    runPopupCommand(program, 1, 3, program.menuItem("PasteRow"));
    const std::string& cell = program.grid().table().CellText(1, 3);
    QCOMPARE(cell.size(), size_t(254));
    QCOMPARE(program.cellText(1, 3), QString(127, QChar(0xE9)));
    QCOMPARE(program.cellText(2, 3), QStringLiteral("next"));
}

QTEST_MAIN(TestRowColCommands)
#include "tst_RowColCommands.moc"
