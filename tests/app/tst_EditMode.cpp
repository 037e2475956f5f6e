#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "support/GridMenus.h"
#include "support/RunningProgram.h"
#include "support/SampleLists.h"
#include "support/ScriptedDialogs.h"
#include "support/TableRows.h"
#include "widgets/CellEditor.h"
#include "widgets/GridView.h"
#include "widgets/SearchDialog.h"
#include "widgets/TabStrip.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

using namespace dialdex;

namespace {

const std::string groupedList = "Name,Phone,Tab\r\n"
                                "Ada,555 0101,Work\r\n"
                                "Bob,555 0102,Home\r\n"
                                "Cid,555 0103,Work\r\n";

constexpr uint16_t DesignedOptions =
    GridView::goFixedVertLine | GridView::goFixedHorzLine | GridView::goHorzLine | GridView::goRangeSelect;
constexpr uint16_t EditOptions = GridView::goRowMoving | GridView::goColMoving | GridView::goEditing;

QStringList phoneColumnChoices(const TModemDlg& dialog) {
    QStringList choices;
    for (int i = 0; i < dialog.PhoneCol->count(); ++i)
        choices << dialog.PhoneCol->itemText(i);
    return choices;
}

// The colour the grid paints at the top left of a cell (inside its border, left of its text).
QColor backgroundOf(RunningProgram& program, int col, int row) {
    GridView& grid = program.grid();
    const QImage picture = grid.grab().toImage();
    return picture.pixelColor(grid.CellRect(col, row).topLeft() + QPoint(1, 1));
}

// Drags a numbering cell (a row or column label) with the mouse and drops it past the middle of another
// numbering cell, so that the dragged row or column takes that one's place.
void dragLabel(RunningProgram& program, int fromCol, int fromRow, int toCol, int toRow) {
    QPoint from;
    QPoint unused;
    QWidget* header = program.widgetAtCell(fromCol, fromRow, from);
    QVERIFY(header);
    QCOMPARE(program.widgetAtCell(toCol, toRow, unused), header);
    const QRect target = program.grid().CellRect(toCol, toRow);
    QPoint to = target.center();
    if (toCol != fromCol)
        to.setX(toCol < fromCol ? target.left() + 2 : target.right() - 2);
    else
        to.setY(toRow < fromRow ? target.top() + 2 : target.bottom() - 2);
    to = header->mapFrom(&program.grid(), to);
    QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(header, from + (to - from) / 4);
    QTest::mouseMove(header, to);
    QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, to);
    // The table follows the header once the header is done with the mouse.
    QCoreApplication::processEvents();
}

// Clicks a cell, which gives the grid the keyboard.
void selectCell(RunningProgram& program, int col, int row) {
    program.clickCell(col, row);
    QCOMPARE(QApplication::focusWidget(), &program.grid());
}

// The ways a cell's editor is opened and closed again.
enum class EditorWay { F2AndEnter, DoubleClickAndClickElsewhere, CursorMoved, TypedBackAsItWas, FoundThenF2AndEnter };

// Finds the text with the find dialog, then comes back to the grid with the keyboard, the found cell selected.
void findCell(RunningProgram& program, const QString& text) {
    SearchDialog& dialog = program.findDialog();
    program.click("FindBtn");
    QVERIFY(dialog.isVisible());
    dialog.textField()->setText(text);
    QTest::mouseClick(dialog.findNextButton(), Qt::LeftButton);
    dialog.hide();
    program.form().activateWindow();
    program.grid().setFocus();
    QCOMPARE(QApplication::focusWidget(), &program.grid());
}

// Opens the editor of cell (2, 2) in edit mode and closes it again without changing what it shows. The cell may
// be wider than the window, so the mouse goes to its left end and the keyboard comes from its left neighbour.
void openAndCloseEditor(RunningProgram& program, EditorWay way) {
    GridView& grid = program.grid();
    switch (way) {
    case EditorWay::F2AndEnter:
    case EditorWay::CursorMoved:
    case EditorWay::TypedBackAsItWas:
        selectCell(program, 1, 2);
        QTest::keyClick(&grid, Qt::Key_Right);
        break;
    case EditorWay::DoubleClickAndClickElsewhere: {
        // A double click is a click, then the second press that makes it double.
        const QRect cell = grid.CellRect(2, 2);
        const QPoint at = grid.viewport()->mapFrom(&grid, QPoint(cell.left() + 5, cell.center().y()));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        break;
    }
    case EditorWay::FoundThenF2AndEnter:
        findCell(program, program.cellText(2, 2));
        break;
    }
    QCOMPARE(grid.table().Current(), (GridCoord{2, 2}));
    if (way != EditorWay::DoubleClickAndClickElsewhere)
        QTest::keyClick(&grid, Qt::Key_F2);
    QLineEdit* editor = program.openEditor();
    QVERIFY(editor);
    QCOMPARE(editor->text(), program.cellText(2, 2));
    if (way == EditorWay::CursorMoved) {
        QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClick(editor, Qt::Key_Right);
    }
    if (way == EditorWay::TypedBackAsItWas) {
        const QString last = editor->text().right(1);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Backspace);
        typeIntoFocus(last);
    }
    if (way == EditorWay::DoubleClickAndClickElsewhere)
        program.clickCell(1, 3);
    else
        pressKey(Qt::Key_Return);
    QVERIFY(!program.openEditor());
}

} // namespace

Q_DECLARE_METATYPE(EditorWay)

class TestEditMode : public QObject {
    Q_OBJECT

private slots:
    void numberingRowAndColumn();
    void windowWidensByTheNumberingColumn_data();
    void windowWidensByTheNumberingColumn();
    void enteringFromANamedTabBringsBackTheWholeList();
    void namedTabsAreRefusedInEditMode();
    void enterAndLeaveGiveTheSameList();
    void sortControlsShowOffWhileEditing();
    void changedTitlesReachThePhoneColumnChoices_data();
    void changedTitlesReachThePhoneColumnChoices();
    void renamedTabColumnChangesTheTabs();
    void movedTabColumnChangesTheTabs();
    void titleRowHasTheButtonFaceColour();
    void menuAndButtonSwitchTogether();
    void typingReplacesACell();
    void f2EditsTheTextAndEscapeCancels();
    void titlesAreEditedInPlace();
    void typedTextIsStoredAsUtf8_data();
    void typedTextIsStoredAsUtf8();
    void openingACellKeepsItsBytes_data();
    void openingACellKeepsItsBytes();
    void foundCellTypedOverKeepsToTheLimit();
    void openEditorIsKeptWhenLeaving();
    void noEditingOutsideEditMode();
    void leavingWithNoEntryLeftKeepsOneEmptyRow_data();
    void leavingWithNoEntryLeftKeepsOneEmptyRow();
    void closingInEditModeAsksAndSavesWithoutNumbering_data();
    void closingInEditModeAsksAndSavesWithoutNumbering();
    void firstStartBuildsANewListInEditMode();
    void rowsMoveByTheirLabels();
    void columnsMoveByTheirLabels();
};

void TestEditMode::numberingRowAndColumn() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    TForm1& form = program.form();
    QVERIFY(!form.listChanged());
    program.click("EditBtn");

    QVERIFY(program.button("EditBtn")->isChecked());
    QVERIFY(program.menuItem("EditOn")->isChecked());
    QVERIFY(form.listChanged());
    const PhoneTable& table = program.grid().table();
    QCOMPARE(table.FixedRows(), 1);
    QCOMPARE(table.FixedCols(), 1);
    QCOMPARE(rowsOf(table), (QStringList{"|1|2|3", "1|Name|Town|Phone", "2|Ada|London|555 0101", "3|Bob|Paris|555 0102",
                                         "4|Cid|Rome|555 0103"}));
    QCOMPARE(program.grid().Options(), uint16_t(DesignedOptions | EditOptions));

    // What the user sees: the labels in the header cells, the titles as the first editable row.
    const QAbstractItemModel* model = program.grid().model();
    QVERIFY(program.grid().verticalHeader()->isVisible());
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("1"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("3"));
    QCOMPARE(model->headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    QCOMPARE(model->headerData(3, Qt::Vertical).toString(), QStringLiteral("4"));
    QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("Name"));
    QVERIFY(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    QVERIFY(dialogs.messages().isEmpty());
}

void TestEditMode::windowWidensByTheNumberingColumn_data() {
    QTest::addColumn<std::string>("list");
    QTest::addColumn<bool>("fitted");
    // A window that fits its columns is narrowed back to them by the tab change that ends leaving; a window
    // narrower than its columns keeps the width entering gave it.
    QTest::newRow("window fits its columns") << threeEntries << true;
    QTest::newRow("columns wider than the window")
        << std::string("Name,Address,Phone\r\nAda Augusta King Countess of Lovelace,12 St James's Square "
                       "London SW1Y 4JH United Kingdom,+44 20 7946 0101\r\nBob,Paris,555 0102\r\n")
        << false;
}

void TestEditMode::windowWidensByTheNumberingColumn() {
    QFETCH(std::string, list);
    QFETCH(bool, fitted);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(list, placedWindow);
    TForm1& form = program.form();
    const int before = form.width();
    int columns = 0;
    for (int col = 0; col < program.grid().table().ColCount(); ++col)
        columns += form.lastCol() == col ? form.lastColWidth() + 1 : program.grid().ColWidths(col) + 1;
    // A window never narrower than its menu bar and tool bar.
    QCOMPARE(before == std::max(columns + 25, form.minimumWidth()), fitted);

    program.click("EditBtn");
    const int numbering = program.grid().ColWidths(0);
    QVERIFY(numbering > 10);
    // A window held at its narrowest by its bars grows only once the columns need it.
    QCOMPARE(form.width(),
             fitted ? std::max(columns + numbering + 1 + 25, form.minimumWidth()) : before + numbering + 1);

    program.click("EditBtn");
    QCOMPARE(form.width(), fitted ? before : before + numbering + 1);
}

void TestEditMode::enteringFromANamedTabBringsBackTheWholeList() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(groupedList, placedWindow);
    QCOMPARE(tabNames(program.tabs()), (QStringList{"All", "Work", "Home"}));
    program.clickTab(1);
    QCOMPARE(program.tabs().TabIndex(), 1);
    QCOMPARE(program.column(0), (QStringList{"Name", "Ada", "Cid"}));

    program.click("EditBtn");
    QCOMPARE(program.tabs().TabIndex(), 0);
    QCOMPARE(program.column(1), (QStringList{"1", "Name", "Ada", "Bob", "Cid"}));
    QCOMPARE(program.column(0), (QStringList{"", "1", "2", "3", "4"}));
}

void TestEditMode::namedTabsAreRefusedInEditMode() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(groupedList, placedWindow);
    program.click("EditBtn");
    const QStringList rows = rowsOf(program.grid().table());

    program.clickTab(2);
    QCOMPARE(program.tabs().TabIndex(), 0);
    QCOMPARE(program.tabs().currentIndex(), 0);
    QCOMPARE(rowsOf(program.grid().table()), rows);
    QVERIFY(dialogs.messages().isEmpty());
}

void TestEditMode::enterAndLeaveGiveTheSameList() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(groupedList, placedWindow + "[Modem]\r\nColumn=Phone\r\n");
    TForm1& form = program.form();
    const QStringList rows = rowsOf(program.grid().table());
    const QStringList tabs = tabNames(program.tabs());
    const QStringList choices = phoneColumnChoices(program.modemDialog());
    QCOMPARE(program.modemDialog().PhoneCol->currentText(), QStringLiteral("Phone"));

    program.click("EditBtn");
    program.click("EditBtn");

    QVERIFY(!program.button("EditBtn")->isChecked());
    QVERIFY(!program.menuItem("EditOn")->isChecked());
    QVERIFY(form.listChanged());
    QVERIFY(program.grid().isVisible());
    const PhoneTable& table = program.grid().table();
    QCOMPARE(table.FixedRows(), 1);
    QCOMPARE(table.FixedCols(), 0);
    QCOMPARE(program.grid().Options(), DesignedOptions);
    QVERIFY(!program.grid().verticalHeader()->isVisible());
    QCOMPARE(rowsOf(table), rows);
    QCOMPARE(tabNames(program.tabs()), tabs);
    QCOMPARE(program.tabs().TabIndex(), 0);
    QCOMPARE(phoneColumnChoices(program.modemDialog()), choices);
    QCOMPARE(program.modemDialog().PhoneCol->currentText(), QStringLiteral("Phone"));
    QCOMPARE(form.masterList().size(), size_t(4 * 3));
    QCOMPARE(form.masterRowCount(), 4);
}

void TestEditMode::sortControlsShowOffWhileEditing() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram("Name,Town\r\nMia,Rome\r\nDan,Oslo\r\nKim,Lima\r\n",
                                          placedWindow + "[Sort]\r\nOn=1\r\nColumn=0\r\nDown=0\r\n");
    TForm1& form = program.form();
    GridView& grid = program.grid();
    QVERIFY(program.button("SortBtn")->isChecked());
    QVERIFY(program.menuItem("SortOn")->isChecked());
    QVERIFY(grid.SortShow());

    program.click("EditBtn");
    QVERIFY(!program.button("SortBtn")->isChecked());
    QVERIFY(!program.menuItem("SortOn")->isChecked());
    QVERIFY(!grid.SortShow());
    QVERIFY(form.sortActive());
    // The sort column follows the first data column to its place right of the numbering.
    QCOMPARE(grid.SortColumn(), int16_t(1));
    QCOMPARE(form.savedSortColumn(), int16_t(0));

    // No sorting while editing: neither the button nor a title click sorts.
    program.click("SortBtn");
    QVERIFY(!program.button("SortBtn")->isChecked());
    program.clickCell(1, 0);
    QCOMPARE(program.column(1), (QStringList{"1", "Name", "Mia", "Dan", "Kim"}));

    // A new entry written in edit mode is sorted in with the others once edit mode ends.
    runPopupCommand(program, 1, 3, program.menuItem("InsertRow"));
    selectCell(program, 1, 3);
    typeIntoFocus("Abe");
    pressKey(Qt::Key_Return);
    QCOMPARE(program.column(1), (QStringList{"1", "Name", "Mia", "Abe", "Dan", "Kim"}));

    program.click("EditBtn");
    QVERIFY(program.button("SortBtn")->isChecked());
    QVERIFY(program.menuItem("SortOn")->isChecked());
    QVERIFY(grid.SortShow());
    QCOMPARE(grid.SortColumn(), int16_t(0));
    QCOMPARE(program.column(0), (QStringList{"Name", "Abe", "Dan", "Kim", "Mia"}));
}

void TestEditMode::changedTitlesReachThePhoneColumnChoices_data() {
    QTest::addColumn<int>("titleCol");
    QTest::addColumn<QString>("newTitle");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("another title renamed") << 1 << "Person" << QStringList{"Person", "Phone", "Tab"} << "Phone";
    QTest::newRow("chosen title renamed") << 2 << "Tel" << QStringList{"Name", "Tel", "Tab"} << "";
}

void TestEditMode::changedTitlesReachThePhoneColumnChoices() {
    QFETCH(int, titleCol);
    QFETCH(QString, newTitle);
    QFETCH(QStringList, choices);
    QFETCH(QString, chosen);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(groupedList, placedWindow + "[Modem]\r\nColumn=Phone\r\n");
    program.click("EditBtn");
    selectCell(program, titleCol, 1);
    typeIntoFocus(newTitle);
    pressKey(Qt::Key_Return);
    // The choices follow the titles only when edit mode ends.
    QCOMPARE(phoneColumnChoices(program.modemDialog()), (QStringList{"Name", "Phone", "Tab"}));

    program.click("EditBtn");
    QCOMPARE(phoneColumnChoices(program.modemDialog()), choices);
    QCOMPARE(program.modemDialog().PhoneCol->currentText(), chosen);
}

void TestEditMode::renamedTabColumnChangesTheTabs() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(groupedList, placedWindow);
    TForm1& form = program.form();
    program.click("EditBtn");
    selectCell(program, 3, 1);
    typeIntoFocus("Group");
    pressKey(Qt::Key_Return);
    // A changed group name counts as well.
    selectCell(program, 3, 3);
    typeIntoFocus("Club");
    pressKey(Qt::Key_Return);
    QCOMPARE(tabNames(program.tabs()), (QStringList{"All", "Work", "Home"}));

    program.click("EditBtn");
    QCOMPARE(tabNames(program.tabs()), QStringList{"All"});
    QCOMPARE(form.tabColumn(), -1);

    // Named "Tab" again, the column's values give the tabs.
    program.click("EditBtn");
    selectCell(program, 3, 1);
    typeIntoFocus("Tab");
    pressKey(Qt::Key_Return);
    program.click("EditBtn");
    QCOMPARE(tabNames(program.tabs()), (QStringList{"All", "Work", "Club"}));
}

void TestEditMode::movedTabColumnChangesTheTabs() {
    ScriptedDialogs dialogs;
    // Of two columns titled "Tab" the left one groups the entries.
    RunningProgram program =
        startProgram("Name,Tab,Tab\r\nAda,Work,Red\r\nBob,Home,Blue\r\nCid,Work,Red\r\n", placedWindow);
    TForm1& form = program.form();
    QCOMPARE(tabNames(program.tabs()), (QStringList{"All", "Work", "Home"}));

    program.click("EditBtn");
    dragLabel(program, 3, 0, 1, 0);
    QCOMPARE(rowsOf(program.grid().table()).at(1), QStringLiteral("1|Tab|Name|Tab"));
    program.click("EditBtn");

    QCOMPARE(tabNames(program.tabs()), (QStringList{"All", "Red", "Blue"}));
    QCOMPARE(form.tabColumn(), 0);
    program.clickTab(1);
    QCOMPARE(program.column(1), (QStringList{"Name", "Ada", "Cid"}));
}

void TestEditMode::titleRowHasTheButtonFaceColour() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    GridView& grid = program.grid();
    const QColor buttonFace = grid.palette().button().color();
    const QColor base = grid.palette().base().color();
    QVERIFY(buttonFace != base);
    // The selection is drawn in the highlight colours, so it is kept off the cells looked at.
    program.clickCell(2, 3);
    QCOMPARE(backgroundOf(program, 0, 1), base);
    QCOMPARE(backgroundOf(program, 1, 1), base);

    program.click("EditBtn");
    program.clickCell(2, 3);
    for (int col = 1; col <= 3; ++col)
        QCOMPARE(backgroundOf(program, col, 1), buttonFace);
    QCOMPARE(backgroundOf(program, 1, 2), base);

    // The hook itself, as the grid asks it: row 1 beyond the numbering column only, and only in edit mode.
    const auto hookColour = [&](int32_t row, int32_t col) {
        QColor brush = base;
        QFont font = grid.font();
        grid.cellColour({col, row}, GridView::CellState{}, brush, font);
        return brush;
    };
    QCOMPARE(hookColour(1, 1), buttonFace);
    QCOMPARE(hookColour(1, 0), base);
    QCOMPARE(hookColour(2, 1), base);
    QCOMPARE(hookColour(0, 1), base);

    program.click("EditBtn");
    program.clickCell(2, 3);
    QCOMPARE(backgroundOf(program, 1, 1), base);
    QCOMPARE(hookColour(1, 1), base);
}

void TestEditMode::menuAndButtonSwitchTogether() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);

    program.trigger("EditOn");
    QVERIFY(program.menuItem("EditOn")->isChecked());
    QVERIFY(program.button("EditBtn")->isChecked());
    QCOMPARE(program.grid().table().FixedCols(), 1);

    // Off by the button, on again by the button, off by the menu.
    program.click("EditBtn");
    QVERIFY(!program.menuItem("EditOn")->isChecked());
    QVERIFY(!program.button("EditBtn")->isChecked());
    QCOMPARE(program.grid().table().FixedCols(), 0);
    program.click("EditBtn");
    QVERIFY(program.menuItem("EditOn")->isChecked());
    program.trigger("EditOn");
    QVERIFY(!program.menuItem("EditOn")->isChecked());
    QVERIFY(!program.button("EditBtn")->isChecked());
    QCOMPARE(rowsOf(program.grid().table()).first(), QStringLiteral("Name|Town|Phone"));
}

void TestEditMode::typingReplacesACell() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    TForm1& form = program.form();
    program.click("EditBtn");
    selectCell(program, 2, 3);
    typeIntoFocus("Berlin");
    QLineEdit* editor = program.openEditor();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("Berlin"));
    // Nothing is stored before the edit is committed.
    QCOMPARE(program.cellText(2, 3), QStringLiteral("Paris"));
    pressKey(Qt::Key_Return);
    QVERIFY(!program.openEditor());
    QCOMPARE(program.cellText(2, 3), QStringLiteral("Berlin"));
    program.click("EditBtn");
    QCOMPARE(form.masterList().at(2 * 3 + 1), std::string("Berlin"));
}

void TestEditMode::f2EditsTheTextAndEscapeCancels() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    program.click("EditBtn");

    selectCell(program, 1, 2);
    QTest::keyClick(&program.grid(), Qt::Key_F2);
    QLineEdit* editor = program.openEditor();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("Ada"));
    QTest::keyClick(editor, Qt::Key_End);
    typeIntoFocus(" King");
    pressKey(Qt::Key_Enter);
    QCOMPARE(program.cellText(1, 2), QStringLiteral("Ada King"));

    selectCell(program, 1, 3);
    typeIntoFocus("Zed");
    QVERIFY(program.openEditor());
    pressKey(Qt::Key_Escape);
    QVERIFY(!program.openEditor());
    QCOMPARE(program.cellText(1, 3), QStringLiteral("Bob"));
    QCOMPARE(QApplication::focusWidget(), &program.grid());
}

void TestEditMode::titlesAreEditedInPlace() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    program.click("EditBtn");
    selectCell(program, 2, 1);
    typeIntoFocus("City");
    pressKey(Qt::Key_Return);
    QCOMPARE(program.cellText(2, 1), QStringLiteral("City"));

    program.click("EditBtn");
    QCOMPARE(program.cellText(1, 0), QStringLiteral("City"));
    QCOMPARE(program.grid().model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("City"));
}

void TestEditMode::typedTextIsStoredAsUtf8_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored"); // empty: the whole characters that fit in 255 bytes
    QTest::newRow("accented") << QString::fromUtf8("Zoë Ørsted") << QByteArray("Zo\xC3\xAB \xC3\x98rsted");
    QTest::newRow("euro sign") << QString::fromUtf8("5 €") << QByteArray("5 \xE2\x82\xAC");
    // 128 two-byte letters are 256 bytes: the last letter is dropped whole rather than cut in half.
    QTest::newRow("two-byte letters over 255 bytes") << QString(128, QChar(0xE9)) << QByteArray();
    QTest::newRow("three-byte signs to exactly 255 bytes") << QString(85, QChar(0x20AC)) << QByteArray();
    QTest::newRow("three-byte signs over 255 bytes") << QString(86, QChar(0x20AC)) << QByteArray();
}

void TestEditMode::typedTextIsStoredAsUtf8() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    if (stored.isEmpty()) {
        QByteArray utf8 = typed.toUtf8();
        const int charBytes = QString(typed.at(0)).toUtf8().size();
        utf8.truncate(255 / charBytes * charBytes);
        stored = utf8;
    }
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    program.click("EditBtn");
    selectCell(program, 2, 2);
    typeIntoFocus(typed);
    pressKey(Qt::Key_Return);

    const std::string& cell = program.grid().table().CellText(2, 2);
    QCOMPARE(QByteArray::fromStdString(cell), stored);
    QVERIFY(cell.size() <= 255);
    QCOMPARE(program.cellText(2, 2), QString::fromUtf8(stored));
}

void TestEditMode::openingACellKeepsItsBytes_data() {
    QTest::addColumn<EditorWay>("way");
    QTest::addColumn<QByteArray>("cell");
    const QList<QPair<const char*, QByteArray>> cells{
        {"Windows-1252", QByteArray("M\xFCller")},
        {"255 bytes of Windows-1252", QByteArray(255, '\xE9')},
        {"UTF-8", QByteArray("Z\xC3\xBCrich")},
    };
    const QList<QPair<const char*, EditorWay>> ways{
        {"F2 and Enter", EditorWay::F2AndEnter},
        {"double click and a click elsewhere", EditorWay::DoubleClickAndClickElsewhere},
        {"cursor moved", EditorWay::CursorMoved},
        {"found, then F2 and Enter", EditorWay::FoundThenF2AndEnter},
    };
    for (const auto& [cellName, bytes] : cells)
        for (const auto& [wayName, way] : ways)
            QTest::addRow("%s, %s", cellName, wayName) << way << bytes;
    // Any change to a cell stores it as UTF-8, which 255 Windows-1252 letters do not fit: typing in such a cell
    // cuts it at once (the editor says so), so only the shorter cells are typed back.
    for (const auto& [cellName, bytes] : cells.mid(0, 1) + cells.mid(2))
        QTest::addRow("%s, typed back as it was", cellName) << EditorWay::TypedBackAsItWas << bytes;
}

void TestEditMode::openingACellKeepsItsBytes() {
    QFETCH(EditorWay, way);
    QFETCH(QByteArray, cell);
    ScriptedDialogs dialogs;
    // An old list in Windows-1252: both rows are under the one tab "Köln".
    const std::string list = "Name,Town,Tab\r\nAnn," + cell.toStdString() + ",K\xF6ln\r\nBob,York,K\xF6ln\r\n";
    RunningProgram program = startProgram(list, placedWindow);
    program.click("EditBtn");
    openAndCloseEditor(program, way);
    QCOMPARE(QByteArray::fromStdString(program.grid().table().CellText(2, 2)), cell);
    // An old tab name, opened and closed, keeps both rows under one tab.
    selectCell(program, 1, 2);
    QTest::keyClick(&program.grid(), Qt::Key_End);
    QTest::keyClick(&program.grid(), Qt::Key_F2);
    QVERIFY(program.openEditor());
    pressKey(Qt::Key_Return);
    QCOMPARE(QByteArray::fromStdString(program.grid().table().CellText(3, 2)), QByteArray("K\xF6ln"));

    program.click("EditBtn");
    QCOMPARE(tabNames(program.tabs()), (QStringList{"All", QString::fromUtf8("Köln")}));
    program.click("SaveBtn");
    QCOMPARE(program.phoneList(), list);
    QVERIFY(dialogs.messages().isEmpty());
}

void TestEditMode::foundCellTypedOverKeepsToTheLimit() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    program.click("EditBtn");
    findCell(program, "Paris");
    QCOMPARE(program.grid().table().Current(), (GridCoord{2, 3}));
    // Two-byte letters over the limit: whole letters are kept, and the editor says why.
    typeIntoFocus(QString(200, QChar(0xE9)));
    QLineEdit* editor = program.openEditor();
    QVERIFY(editor);
    QCOMPARE(QToolTip::text(), QStringLiteral("A cell holds at most 255 bytes"));
    pressKey(Qt::Key_Return);
    QCOMPARE(QByteArray::fromStdString(program.grid().table().CellText(2, 3)), QString(127, QChar(0xE9)).toUtf8());
    QToolTip::hideText();
}

void TestEditMode::openEditorIsKeptWhenLeaving() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    program.click("EditBtn");
    selectCell(program, 3, 4);
    typeIntoFocus("555 9999");
    QVERIFY(program.openEditor());

    // The save button leaves edit mode; what was typed is saved with the list.
    program.click("SaveBtn");
    QVERIFY(!program.button("EditBtn")->isChecked());
    QVERIFY(!program.openEditor());
    QCOMPARE(program.cellText(2, 3), QStringLiteral("555 9999"));
    QCOMPARE(program.phoneList(), std::string("Name,Town,Phone\r\nAda,London,555 0101\r\nBob,Paris,555 0102\r\n"
                                              "Cid,Rome,555 9999\r\n"));
    // The grid has the keyboard again.
    QCOMPARE(QApplication::focusWidget(), &program.grid());
}

void TestEditMode::noEditingOutsideEditMode() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    program.clickCell(0, 1);
    QTest::keyClick(&program.grid(), 'x');
    QTest::keyClick(&program.grid(), Qt::Key_F2);
    program.doubleClickCell(0, 2);
    QVERIFY(!program.openEditor());
    QCOMPARE(program.column(0), (QStringList{"Name", "Ada", "Bob", "Cid"}));
    QVERIFY(!program.grid().model()->flags(program.grid().model()->index(0, 0)).testFlag(Qt::ItemIsEditable));

    // Right-clicking opens no menu either, and a header drag moves nothing.
    QVERIFY(!rightClickCell(program, 0, 2));
    QVERIFY(!program.grid().horizontalHeader()->sectionsMovable());
}

void TestEditMode::leavingWithNoEntryLeftKeepsOneEmptyRow_data() {
    QTest::addColumn<int>("rowsDeleted");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("every entry") << 2 << QStringList{"Name|Phone|Tab", "||"};
    QTest::newRow("the titles as well") << 3 << QStringList{"||", "||"};
}

void TestEditMode::leavingWithNoEntryLeftKeepsOneEmptyRow() {
    QFETCH(int, rowsDeleted);
    QFETCH(QStringList, rows);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram("Name,Phone,Tab\r\nAda,555 0101,Work\r\nBob,555 0102,Home\r\n",
                                          placedWindow + "[Modem]\r\nColumn=Phone\r\n");
    TForm1& form = program.form();
    program.click("EditBtn");
    // The last row is deleted each time, from the bottom up.
    for (int i = 0; i < rowsDeleted; ++i) {
        dialogs.queueAnswer(MessageAnswer::Ok);
        runPopupCommand(program, 1, program.grid().table().RowCount() - 1, program.menuItem("DeleteRow"));
    }
    QCOMPARE(program.grid().table().RowCount(), 4 - rowsDeleted);

    program.click("EditBtn");
    QVERIFY(!program.button("EditBtn")->isChecked());
    const PhoneTable& table = program.grid().table();
    QCOMPARE(rowsOf(table), rows);
    QCOMPARE(table.FixedRows(), 1);
    QCOMPARE(table.FixedCols(), 0);
    QVERIFY(program.grid().isVisible());
    // The later steps of leaving ran: master list, Phone Column choices and tabs follow the table.
    QCOMPARE(form.masterRowCount(), 2);
    QCOMPARE(form.masterList().size(), size_t(2 * 3));
    QCOMPARE(phoneColumnChoices(program.modemDialog()).size(), 3);
    QCOMPARE(tabNames(program.tabs()), QStringList{"All"});
    QCOMPARE(program.tabs().TabIndex(), 0);
    QCOMPARE(dialogs.messages().size(), rowsDeleted);

    // And edit mode can be entered again on what is left.
    program.click("EditBtn");
    QCOMPARE(program.column(0), (QStringList{"", "1", "2"}));
}

void TestEditMode::closingInEditModeAsksAndSavesWithoutNumbering_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<std::string>("file");
    QTest::newRow("Yes saves") << int(MessageAnswer::Yes)
                               << std::string("Name,Town,Phone\r\nAda,London,555 0101\r\nBob,Oslo,555 0102\r\n"
                                              "Cid,Rome,555 0103\r\n");
    QTest::newRow("No keeps the file") << int(MessageAnswer::No) << threeEntries;
}

void TestEditMode::closingInEditModeAsksAndSavesWithoutNumbering() {
    QFETCH(int, answer);
    QFETCH(std::string, file);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    TForm1& form = program.form();
    program.click("EditBtn");
    selectCell(program, 2, 3);
    typeIntoFocus("Oslo");
    pressKey(Qt::Key_Return);

    dialogs.queueAnswer(static_cast<MessageAnswer>(answer));
    program.closeMainWindow();
    QCOMPARE(dialogs.texts(), QStringList{"Save Phone file ?"});
    QCOMPARE(dialogs.messages().first().caption, QStringLiteral("Confirm"));
    QVERIFY(!form.isVisible());
    QCOMPARE(program.phoneList(), file);
}

void TestEditMode::firstStartBuildsANewListInEditMode() {
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writeSettings(placedWindow);
    program.start();
    QCOMPARE(dialogs.messages().size(), 1);

    program.click("EditBtn");
    QVERIFY(program.button("EditBtn")->isChecked());
    QCOMPARE(rowsOf(program.grid().table()), (QStringList{"|1", "1|", "2|"}));
    selectCell(program, 1, 1);
    typeIntoFocus("Name");
    pressKey(Qt::Key_Return);
    selectCell(program, 1, 2);
    typeIntoFocus("Ada");
    pressKey(Qt::Key_Return);
    runPopupCommand(program, 1, 1, program.menuItem("InsertCol"));
    QCOMPARE(rowsOf(program.grid().table()), (QStringList{"|0.50|1", "1|New Column|Name", "2||Ada"}));

    program.click("SaveBtn");
    QCOMPARE(program.phoneList(), std::string("New Column,Name\r\n\"\",Ada\r\n"));
    QCOMPARE(dialogs.messages().size(), 1);
}

void TestEditMode::rowsMoveByTheirLabels() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    program.click("EditBtn");

    // Ada's row is dragged by its label onto the last row's place; the label goes with it.
    dragLabel(program, 0, 2, 0, 4);
    QCOMPARE(rowsOf(program.grid().table()).mid(1), (QStringList{"1|Name|Town|Phone", "3|Bob|Paris|555 0102",
                                                                 "4|Cid|Rome|555 0103", "2|Ada|London|555 0101"}));

    program.click("EditBtn");
    QCOMPARE(program.column(0), (QStringList{"Name", "Bob", "Cid", "Ada"}));
}

void TestEditMode::columnsMoveByTheirLabels() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries, placedWindow);
    program.click("EditBtn");
    const int phoneWidth = program.grid().ColWidths(3);

    // The Phone column is dragged by its label to the front; label, title, entries and width go with it.
    dragLabel(program, 3, 0, 1, 0);
    QCOMPARE(rowsOf(program.grid().table()).mid(0, 3),
             (QStringList{"|3|1|2", "1|Phone|Name|Town", "2|555 0101|Ada|London"}));
    QCOMPARE(program.grid().ColWidths(1), phoneWidth);

    program.click("EditBtn");
    QCOMPARE(rowsOf(program.grid().table()).first(), QStringLiteral("Phone|Name|Town"));
}

QTEST_MAIN(TestEditMode)
#include "tst_EditMode.moc"
