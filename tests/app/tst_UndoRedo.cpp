#include "app/Form1.h"
#include "support/GridMenus.h"
#include "support/RunningProgram.h"
#include "support/SampleLists.h"
#include "support/ScriptedDialogs.h"
#include "widgets/CellEditor.h"
#include "widgets/GridView.h"
#include "widgets/TabStrip.h"
#include "widgets/TableHistory.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

#include <functional>

using namespace dialdex;

namespace {

// threeEntries in edit mode: rows labelled 1 (titles) to 4, columns labelled 1 to 3.
const QStringList editRows{"|1|2|3", "1|Name|Town|Phone", "2|Ada|London|555 0101", "3|Bob|Paris|555 0102",
                           "4|Cid|Rome|555 0103"};

const std::string tabbedList = "Name,Phone,Tab\r\nZoe,555 3,Work\r\nAdam,555 1,Home\r\nMia,555 2,Work\r\n";

// A window key, pressed where the keyboard is.
void pressWindowKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "nothing has the keyboard focus");
    QTest::keyClick(target, key, modifiers);
    QCoreApplication::processEvents();
}

void undoKey() {
    pressWindowKey(Qt::Key_Z, Qt::ControlModifier);
}

void redoKey() {
    pressWindowKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}

void redoKeyY() {
    pressWindowKey(Qt::Key_Y, Qt::ControlModifier);
}

// The program on a list in edit mode, its grid holding the keyboard.
struct EditingRig {
    explicit EditingRig(const std::string& list = threeEntries) : program(startProgram(list, placedWindow)) {
        switchEditModeOn(program);
        program.grid().setFocus(Qt::OtherFocusReason);
    }
    QAction* undoItem() { return program.menuItem("Undo"); }
    QAction* redoItem() { return program.menuItem("Redo"); }

    ScriptedDialogs dialogs;
    RunningProgram program;
};

} // namespace

class TestUndoRedo : public QObject {
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->clear(); }

    void everyRowAndColumnCommandIsOneStep_data();
    void everyRowAndColumnCommandIsOneStep();
    void aCommitAndTheClipboardKeysAreOneStepEach();
    void anOpenEditorKeepsItsOwnUndo();
    void aDraggedRowIsOneStep();
    void theItemsAreGreyedWithNothingToTakeAndOutsideEditMode();
    void leavingEditModeKeepsTheHistory();
    void aSortThatMovedRowsIsAStep();
    void aTabsViewLeavesTheFullListsSortsBehind();
    void aSaveMarksTheCleanPointAndTheCloseStillAsks();
};

void TestUndoRedo::everyRowAndColumnCommandIsOneStep_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("Insert Row") << "InsertRow"
                                << "Insert Row"
                                << "" << QStringList{"|1|2|3",  "1|Name|Town|Phone",    "2|Ada|London|555 0101",
                                                     "2.50|||", "3|Bob|Paris|555 0102", "4|Cid|Rome|555 0103"};
    QTest::newRow("Insert Column") << "InsertCol"
                                   << "Insert Column"
                                   << ""
                                   << QStringList{"|1|1.50|2|3", "1|Name|New Column|Town|Phone",
                                                  "2|Ada||London|555 0101", "3|Bob||Paris|555 0102",
                                                  "4|Cid||Rome|555 0103"};
    QTest::newRow("Delete Row") << "DeleteRow"
                                << "Delete Row"
                                << ""
                                << QStringList{"|1|2|3", "1|Name|Town|Phone", "2|Ada|London|555 0101",
                                               "4|Cid|Rome|555 0103"};
    QTest::newRow("Delete Column") << "DeleteCol"
                                   << "Delete Column"
                                   << ""
                                   << QStringList{"|1|3", "1|Name|Phone", "2|Ada|555 0101", "3|Bob|555 0102",
                                                  "4|Cid|555 0103"};
    QTest::newRow("Copy and Paste Row") << "PasteRow"
                                        << "Paste Row"
                                        << "CopyRow"
                                        << QStringList{"|1|2|3",
                                                       "1|Name|Town|Phone",
                                                       "2|Ada|London|555 0101",
                                                       "2.50|Cid|Rome|555 0103",
                                                       "3|Bob|Paris|555 0102",
                                                       "4|Cid|Rome|555 0103"};
    QTest::newRow("Copy and Paste Column")
        << "PasteCol"
        << "Paste Column"
        << "CopyCol"
        << QStringList{"|1|1.50|2|3", "1|Name|Name|Town|Phone", "2|Ada|Ada|London|555 0101", "3|Bob|Bob|Paris|555 0102",
                       "4|Cid|Cid|Rome|555 0103"};
}

// Each command is one step, named for it, which Ctrl+Z takes back and Ctrl+Shift+Z and Ctrl+Y make again.
void TestUndoRedo::everyRowAndColumnCommandIsOneStep() {
    QFETCH(QString, command);
    QFETCH(QString, step);
    QFETCH(QString, copy);
    QFETCH(QStringList, after);
    EditingRig rig;
    RunningProgram& program = rig.program;
    if (!copy.isEmpty())
        runPopupCommand(program, 1, 4, program.menuItem(qPrintable(copy)));
    rig.dialogs.queueAnswer(MessageAnswer::Ok);
    runPopupCommand(program, 2, 3, program.menuItem(qPrintable(command)));
    QCOMPARE(program.rows(), after);
    QCOMPARE(rig.undoItem()->text(), "&Undo " + step);
    QVERIFY(rig.undoItem()->isEnabled());
    QVERIFY(!rig.redoItem()->isEnabled());

    undoKey();
    QCOMPARE(program.rows(), editRows);
    // The selection is back on the cell the command was given.
    QCOMPARE(program.grid().table().SelectionRect(), (GridRect{2, 3, 2, 3}));
    QCOMPARE(rig.redoItem()->text(), "&Redo " + step);
    QVERIFY(rig.redoItem()->isEnabled());
    QVERIFY(!rig.undoItem()->isEnabled());
    QCOMPARE(rig.undoItem()->text(), QStringLiteral("&Undo"));

    redoKey();
    QCOMPARE(program.rows(), after);
    rig.undoItem()->trigger();
    QCOMPARE(program.rows(), editRows);
    redoKeyY();
    QCOMPARE(program.rows(), after);
    // The list that leaves edit mode is the one on screen.
    program.click("EditBtn");
    QCOMPARE(program.form().masterRowCount(), after.size() - 1);
}

void TestUndoRedo::aCommitAndTheClipboardKeysAreOneStepEach() {
    EditingRig rig;
    RunningProgram& program = rig.program;
    program.clickCell(2, 3);
    typeIntoFocus("Lyon");
    pressKey(Qt::Key_Return);
    QCOMPARE(program.cellText(2, 3), QStringLiteral("Lyon"));
    QCOMPARE(rig.undoItem()->text(), QStringLiteral("&Undo Cell Edit"));

    // A paste of many cells, growing the table, is one step.
    QGuiApplication::clipboard()->setText("a\tb\r\nc\td\r\ne\tf");
    program.clickCell(3, 3);
    pressWindowKey(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(program.rows().mid(3), (QStringList{"3|Bob|Lyon|a|b", "4|Cid|Rome|c|d", "|||e|f"}));
    QCOMPARE(rig.undoItem()->text(), QStringLiteral("&Undo Paste"));

    program.clickCell(1, 2);
    program.clickCell(2, 2, Qt::LeftButton, Qt::ShiftModifier);
    pressWindowKey(Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(program.rows().at(2), QStringLiteral("2|||555 0101|"));
    QCOMPARE(rig.undoItem()->text(), QStringLiteral("&Undo Cut"));

    undoKey();
    QCOMPARE(program.rows().at(2), QStringLiteral("2|Ada|London|555 0101|"));
    undoKey();
    QCOMPARE(program.rows(), (QStringList{"|1|2|3", "1|Name|Town|Phone", "2|Ada|London|555 0101", "3|Bob|Lyon|555 0102",
                                          "4|Cid|Rome|555 0103"}));
    undoKey();
    QCOMPARE(program.rows(), editRows);
    QVERIFY(!rig.undoItem()->isEnabled());
}

void TestUndoRedo::anOpenEditorKeepsItsOwnUndo() {
    EditingRig rig;
    RunningProgram& program = rig.program;
    runPopupCommand(program, 1, 3, program.menuItem("InsertRow"));
    program.clickCell(1, 2);
    typeIntoFocus("Amy");
    CellEditor* editor = program.openEditor();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // The editor took back its own typing, to the text the cell had; the inserted row is still there, and a redo key
    // does not reach it either.
    QCOMPARE(program.openEditor(), editor);
    QCOMPARE(editor->text(), QStringLiteral("Ada"));
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}, {Qt::Key_Y, Qt::ControlModifier}})
        QTest::keyClick(editor, key, modifiers);
    QCoreApplication::processEvents();
    QCOMPARE(program.openEditor(), editor);
    QCOMPARE(program.rows().size(), editRows.size() + 1);
    QCOMPARE(rig.undoItem()->text(), QStringLiteral("&Undo Insert Row"));
}

void TestUndoRedo::aDraggedRowIsOneStep() {
    EditingRig rig;
    RunningProgram& program = rig.program;
    QPoint from;
    QWidget* header = program.widgetAtCell(0, 2, from);
    QVERIFY(header);
    const QRect target = program.grid().CellRect(0, 4);
    const QPoint to = header->mapFrom(&program.grid(), QPoint(target.center().x(), target.bottom() - 2));
    QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(header, from + (to - from) / 4);
    QTest::mouseMove(header, to);
    QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, to);
    QCoreApplication::processEvents();
    QCOMPARE(program.rows().at(4), QStringLiteral("2|Ada|London|555 0101"));
    QCOMPARE(rig.undoItem()->text(), QStringLiteral("&Undo Move Row"));
    program.grid().setFocus(Qt::OtherFocusReason);
    undoKey();
    QCOMPARE(program.rows(), editRows);
}

void TestUndoRedo::theItemsAreGreyedWithNothingToTakeAndOutsideEditMode() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    QVERIFY(!program.menuItem("Undo")->isEnabled());
    QVERIFY(!program.menuItem("Redo")->isEnabled());
    QCOMPARE(program.menuItem("Undo")->text(), QStringLiteral("&Undo"));
    switchEditModeOn(program);
    QVERIFY(!program.menuItem("Undo")->isEnabled());
    runPopupCommand(program, 1, 2, program.menuItem("InsertRow"));
    QVERIFY(program.menuItem("Undo")->isEnabled());
    program.click("EditBtn");
    // Outside edit mode the item still names the step, greyed, and the keys leave the list alone.
    QCOMPARE(program.menuItem("Undo")->text(), QStringLiteral("&Undo Insert Row"));
    QVERIFY(!program.menuItem("Undo")->isEnabled());
    program.grid().setFocus(Qt::OtherFocusReason);
    undoKey();
    QCOMPARE(program.form().masterRowCount(), 5);
    QCOMPARE(program.rows().at(1), QStringLiteral("||"));
}

void TestUndoRedo::leavingEditModeKeepsTheHistory() {
    EditingRig rig;
    RunningProgram& program = rig.program;
    rig.dialogs.queueAnswer(MessageAnswer::Ok);
    runPopupCommand(program, 1, 3, program.menuItem("DeleteRow"));
    program.click("EditBtn");
    QCOMPARE(program.form().masterRowCount(), 3);
    switchEditModeOn(program);
    program.grid().setFocus(Qt::OtherFocusReason);
    undoKey();
    // Bob is back, between the rows numbered afresh as edit mode began again.
    QCOMPARE(program.rows(), (QStringList{"|1|2|3", "1|Name|Town|Phone", "2|Ada|London|555 0101",
                                          "3|Bob|Paris|555 0102", "3|Cid|Rome|555 0103"}));
    program.click("EditBtn");
    QCOMPARE(program.form().masterRowCount(), 4);
}

// Leaving edit mode with sorting on sorts the list, and so does a title click: each moves the rows, so each is a
// step, taken back before the edits under it.
void TestUndoRedo::aSortThatMovedRowsIsAStep() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(tabbedList, placedWindow + "[Sort]\r\nOn=1\r\nDown=0\r\nColumn=0\r\n");
    switchEditModeOn(program);
    program.clickCell(1, 3);
    typeIntoFocus("Bea");
    pressKey(Qt::Key_Return);
    program.click("EditBtn");
    QCOMPARE(program.rows(), (QStringList{"Name|Phone|Tab", "Bea|555 1|Home", "Mia|555 2|Work", "Zoe|555 3|Work"}));
    program.clickCell(0, 0);
    QCOMPARE(program.rows().mid(1), (QStringList{"Zoe|555 3|Work", "Mia|555 2|Work", "Bea|555 1|Home"}));

    switchEditModeOn(program);
    QCOMPARE(program.menuItem("Undo")->text(), QStringLiteral("&Undo Sort"));
    program.grid().setFocus(Qt::OtherFocusReason);
    undoKey();
    QCOMPARE(program.rows().mid(2), (QStringList{"4|Bea|555 1|Home", "3|Mia|555 2|Work", "2|Zoe|555 3|Work"}));
    undoKey();
    QCOMPARE(program.rows().mid(2), (QStringList{"2|Zoe|555 3|Work", "4|Bea|555 1|Home", "3|Mia|555 2|Work"}));
    QCOMPARE(program.menuItem("Undo")->text(), QStringLiteral("&Undo Cell Edit"));
    undoKey();
    QCOMPARE(program.rows().at(3), QStringLiteral("4|Adam|555 1|Home"));
    QVERIFY(!program.menuItem("Undo")->isEnabled());
}

// A tab's view is built from the master list, which a sort of the full list's view never reached: the history
// takes such a sort back on the way to a tab, and the list edit mode shows later is the one its steps know.
void TestUndoRedo::aTabsViewLeavesTheFullListsSortsBehind() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(tabbedList, placedWindow);
    switchEditModeOn(program);
    dialogs.queueAnswer(MessageAnswer::Ok);
    runPopupCommand(program, 1, 2, program.menuItem("DeleteRow"));
    program.click("EditBtn");
    program.click("SortBtn");
    QCOMPARE(program.rows(), (QStringList{"Name|Phone|Tab", "Mia|555 2|Work", "Adam|555 1|Home"}));
    program.clickTab(1);
    program.clickTab(0);
    QCOMPARE(program.rows(), (QStringList{"Name|Phone|Tab", "Mia|555 2|Work", "Adam|555 1|Home"}));

    switchEditModeOn(program);
    program.grid().setFocus(Qt::OtherFocusReason);
    QCOMPARE(program.menuItem("Undo")->text(), QStringLiteral("&Undo Sort"));
    undoKey();
    QCOMPARE(program.rows().mid(2), (QStringList{"3|Adam|555 1|Home", "2|Mia|555 2|Work"}));
    undoKey();
    QCOMPARE(program.rows().mid(2), (QStringList{"2|Zoe|555 3|Work", "3|Adam|555 1|Home", "2|Mia|555 2|Work"}));
    QVERIFY(!program.menuItem("Undo")->isEnabled());
}

void TestUndoRedo::aSaveMarksTheCleanPointAndTheCloseStillAsks() {
    EditingRig rig;
    RunningProgram& program = rig.program;
    const QUndoStack& steps = program.form().history().stack();
    runPopupCommand(program, 1, 2, program.menuItem("InsertRow"));
    QVERIFY(!steps.isClean());
    program.click("SaveBtn");
    QVERIFY(steps.isClean());
    switchEditModeOn(program);
    program.grid().setFocus(Qt::OtherFocusReason);
    undoKey();
    QVERIFY(!steps.isClean());
    QCOMPARE(program.rows(), (QStringList{"|1|2|3", "1|Name|Town|Phone", "3|Ada|London|555 0101",
                                          "4|Bob|Paris|555 0102", "5|Cid|Rome|555 0103"}));
    redoKey();
    QVERIFY(steps.isClean());
    undoKey();
    // Everything undone or not, edit mode was on since the save: the close asks.
    rig.dialogs.queueAnswer(MessageAnswer::No);
    program.closeMainWindow();
    QCOMPARE(rig.dialogs.texts(), QStringList{"Save Phone file ?"});
}

QTEST_MAIN(TestUndoRedo)
#include "tst_UndoRedo.moc"
