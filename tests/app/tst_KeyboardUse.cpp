#include "app/Form1.h"
#include "io/CellCodec.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"
#include "widgets/GridView.h"
#include "widgets/HelpViewer.h"
#include "widgets/SearchDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using dialdex::GridCoord;
using dialdex::GridRect;

namespace {

const std::string List = "Name,Town,Phone\r\nbob,Rome,1\r\nZed,Oslo,2\r\nAnn,Bonn,3\r\n";

// The program with the list, its grid holding the keyboard; controls are found by their object names.
class KeyboardRig {
public:
    KeyboardRig() {
        program.writePhoneList(List);
        program.start();
        grid().setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(grid().hasFocus());
    }
    GridView& grid() { return *program.find<GridView>("DataGrid"); }
    QMenu& popup() { return *program.find<QMenu>("PopupMenu"); }
    void click(const char* button) { QTest::mouseClick(program.find<QToolButton>(button), Qt::LeftButton); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus, "nothing has the keyboard");
        QTest::keyClick(focus, key, modifiers);
        QCoreApplication::processEvents();
    }
    QStringList column(int col) {
        QStringList texts;
        for (int row = 1; row < grid().table().RowCount(); ++row)
            texts << dialdex::cellDisplayText(grid().table().CellText(col, row));
        return texts;
    }

    ScriptedDialogs dialogs;
    RunningProgram program;
};

GridRect cell(int col, int row) {
    return GridRect{col, row, col, row};
}

} // namespace

class TestKeyboardUse : public QObject {
    Q_OBJECT

private slots:
    void menuKeyOpensThePopupAtTheCurrentCellInEditMode_data();
    void menuKeyOpensThePopupAtTheCurrentCellInEditMode();
    void keyOnAFocusedTitleDoesWhatAClickDoes();
    void menuKeyOnAColumnLabelOffersTheColumnCommands();
    void windowKeysRunSaveFindAndHelp();
    void openCellEditorKeepsTheWindowKeys();
    void findDialogHasAccessKeysAndScreenTabOrder();
};

void TestKeyboardUse::menuKeyOpensThePopupAtTheCurrentCellInEditMode_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void TestKeyboardUse::menuKeyOpensThePopupAtTheCurrentCellInEditMode() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    const auto menuKey = static_cast<Qt::Key>(key);
    const auto menuModifiers = static_cast<Qt::KeyboardModifiers>(modifiers);
    KeyboardRig rig;
    // Outside edit mode there is no popup, as for the right click.
    rig.key(menuKey, menuModifiers);
    QVERIFY(!rig.popup().isVisible());

    rig.click("EditBtn");
    rig.grid().setFocus(Qt::OtherFocusReason);
    rig.program.clickCell(1, 2);
    // A block selected with the keys becomes the one cell the keyboard is on.
    rig.key(Qt::Key_Down, Qt::ShiftModifier);
    rig.key(Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(rig.grid().table().SelectionRect(), (GridRect{1, 2, 2, 3}));
    rig.key(menuKey, menuModifiers);
    QTRY_VERIFY(rig.popup().isVisible());
    QCOMPARE(rig.grid().table().SelectionRect(), cell(2, 3));
    // It opens over the cell, where a right click on it opens it.
    QCOMPARE(rig.popup().geometry().top(), rig.grid().mapToGlobal(rig.grid().CellRect(2, 3).center()).y());

    // The command picked with the keys acts on that cell's row.
    rig.dialogs.queueAnswer(MessageAnswer::Ok);
    QAction* deleteRow = rig.program.find<QAction>("DeleteRow");
    rig.popup().setActiveAction(deleteRow);
    QTest::keyClick(&rig.popup(), Qt::Key_Return);
    QTRY_VERIFY(!rig.popup().isVisible());
    QCOMPARE(rig.dialogs.texts(), QStringList{"Delete Row 3 \"Zed\" ?"});
    QCOMPARE(rig.column(1), (QStringList{"Name", "bob", "Ann"}));
}

void TestKeyboardUse::keyOnAFocusedTitleDoesWhatAClickDoes() {
    KeyboardRig rig;
    rig.program.writeSettings("");
    rig.click("SortBtn");
    QCOMPARE(rig.column(0), (QStringList{"bob", "Zed", "Ann"}));
    rig.program.clickCell(0, 2);

    // Up from the first row reaches the title of the same column; the selection stays where it was.
    rig.key(Qt::Key_Up);
    QCOMPARE(rig.grid().keyboardCell(), (GridCoord{0, 1}));
    rig.key(Qt::Key_Up);
    QCOMPARE(rig.grid().keyboardCell(), (GridCoord{0, 0}));
    QCOMPARE(rig.grid().table().SelectionRect(), cell(0, 1));
    rig.key(Qt::Key_Right);
    QCOMPARE(rig.grid().keyboardCell(), (GridCoord{1, 0}));

    // Space sorts by that column as a click on its title does: ascending on a new column, then the other way.
    rig.key(Qt::Key_Space);
    QCOMPARE(rig.column(1), (QStringList{"Bonn", "Oslo", "Rome"}));
    rig.key(Qt::Key_Return);
    QCOMPARE(rig.column(1), (QStringList{"Rome", "Oslo", "Bonn"}));
    QCOMPARE(rig.grid().SortColumn(), 1);

    // Down goes back to the cells, below the title it left.
    rig.key(Qt::Key_Down);
    QCOMPARE(rig.grid().keyboardCell(), (GridCoord{1, 1}));
    QCOMPARE(rig.grid().table().SelectionRect(), cell(1, 1));

    // The same keys with sorting off sort nothing, as the click does not.
    rig.click("SortBtn");
    const QStringList shown = rig.column(0);
    rig.key(Qt::Key_Up);
    rig.key(Qt::Key_Space);
    QCOMPARE(rig.column(0), shown);
}

void TestKeyboardUse::menuKeyOnAColumnLabelOffersTheColumnCommands() {
    KeyboardRig rig;
    rig.click("EditBtn");
    rig.grid().setFocus(Qt::OtherFocusReason);
    rig.program.clickCell(2, 1);
    rig.key(Qt::Key_Up);
    QCOMPARE(rig.grid().keyboardCell(), (GridCoord{2, 0}));
    rig.key(Qt::Key_Menu);
    QTRY_VERIFY(rig.popup().isVisible());
    QCOMPARE(rig.grid().table().SelectionRect(), cell(2, 0));
    rig.dialogs.queueAnswer(MessageAnswer::Ok);
    rig.popup().setActiveAction(rig.program.find<QAction>("DeleteCol"));
    QTest::keyClick(&rig.popup(), Qt::Key_Return);
    QTRY_VERIFY(!rig.popup().isVisible());
    QCOMPARE(rig.dialogs.texts(), QStringList{"Delete Column 2 \"Town\" ?"});
}

void TestKeyboardUse::windowKeysRunSaveFindAndHelp() {
    KeyboardRig rig;
    // The menu items carry no keys of their own.
    for (const QAction* action : rig.program.form().menuBar()->findChildren<QAction*>())
        QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->objectName()));

    rig.click("EditBtn");
    rig.grid().setFocus(Qt::OtherFocusReason);
    rig.program.writePhoneList("");
    // Another program's change, which the save is told to write over.
    rig.dialogs.queueAnswer(MessageAnswer::Overwrite);
    rig.key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!rig.program.find<QToolButton>("EditBtn")->isChecked());
    QCOMPARE(rig.program.phoneList(), List);

    rig.key(Qt::Key_F, Qt::ControlModifier);
    auto* find = rig.program.find<SearchDialog>("FindDialog");
    QTRY_VERIFY(find->isVisible());
    find->close();

    rig.program.form().activateWindow();
    rig.grid().setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(rig.grid().hasFocus());
    rig.key(Qt::Key_F1);
    auto* help = rig.program.find<HelpViewer>("HelpViewer");
    QVERIFY(help);
    QTRY_VERIFY(help->isVisible());
}

void TestKeyboardUse::openCellEditorKeepsTheWindowKeys() {
    KeyboardRig rig;
    rig.click("EditBtn");
    rig.grid().setFocus(Qt::OtherFocusReason);
    rig.program.clickCell(1, 2);
    rig.key(Qt::Key_X);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY2(editor && editor->objectName() == "CellEditor", "no cell editor opened");
    rig.program.writePhoneList("kept");

    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_S, Qt::ControlModifier}, {Qt::Key_F, Qt::ControlModifier}, {Qt::Key_F1, Qt::NoModifier}})
        QTest::keyClick(editor, key, modifiers);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(editor->text(), QStringLiteral("x"));
    QVERIFY(rig.program.find<QToolButton>("EditBtn")->isChecked());
    QCOMPARE(rig.program.phoneList(), std::string("kept"));
    QVERIFY(!rig.program.find<SearchDialog>("FindDialog")->isVisible());
    QVERIFY(!rig.program.find<HelpViewer>("HelpViewer"));
}

void TestKeyboardUse::findDialogHasAccessKeysAndScreenTabOrder() {
    KeyboardRig rig;
    rig.key(Qt::Key_F, Qt::ControlModifier);
    auto* find = rig.program.find<SearchDialog>("FindDialog");
    QTRY_VERIFY(find->isVisible());
    auto* text = find->findChild<QLineEdit*>("FindText");
    QTRY_COMPARE(QApplication::focusWidget(), text);
    QTest::keyClicks(text, "o");

    // Every control has its own access letter; the field has it through its label.
    QString letters;
    const auto accessLetter = [&](const QString& caption) {
        const int amp = caption.indexOf('&');
        QVERIFY2(amp >= 0 && amp + 1 < caption.size(), qPrintable(caption));
        letters += caption.at(amp + 1).toLower();
    };
    for (const QLabel* label : find->findChildren<QLabel*>())
        if (label->buddy() == text)
            accessLetter(label->text());
    for (const QAbstractButton* button : find->findChildren<QAbstractButton*>())
        accessLetter(button->text());
    QCOMPARE(letters.size(), 5);
    for (const QChar letter : letters)
        QCOMPARE(letters.count(letter), 1);

    // Tab goes down the left side, then down the buttons, and back to the field.
    QStringList order;
    QList<QWidget*> visited;
    for (int i = 0; i < 5; ++i) {
        visited << QApplication::focusWidget();
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, (QStringList{"FindText", "WholeWord", "MatchCase", "FindNext", "Cancel"}));
    QCOMPARE(QApplication::focusWidget(), text);
    for (int i = 1; i < visited.size(); ++i) {
        const QRect before = visited[i - 1]->geometry();
        const QRect now = visited[i]->geometry();
        // Each stop lies below the one before, or starts the column on its right.
        QVERIFY2(now.top() >= before.bottom() || now.left() >= before.right(), qPrintable(order[i]));
    }
}

QTEST_MAIN(TestKeyboardUse)

#include "tst_KeyboardUse.moc"
