#include "app/Form1.h"
#include "support/RunningProgram.h"
#include "support/SampleLists.h"
#include "support/ScriptedDialogs.h"
#include "widgets/GridView.h"
#include "widgets/SearchDialog.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

using namespace dialdex;

namespace {

// Smith in row 3 and Smithers in row 7 of the first column; no other cell holds those letters.
const std::string smithList = "Name,Town\r\n"
                              "Adams,Leeds\r\n"
                              "Brown,York\r\n"
                              "Smith,Bath\r\n"
                              "Jones,Hull\r\n"
                              "Black,Ely\r\n"
                              "White,Wells\r\n"
                              "Smithers,Derby\r\n"
                              "Green,Poole\r\n";

// Rows "Name 1" .. "Name <count>", more than the view shows.
std::string longList(int count) {
    std::string list = "Name,Town\r\n";
    for (int i = 1; i <= count; ++i)
        list += "Name " + std::to_string(i) + ",Town " + std::to_string(i) + "\r\n";
    return list;
}

// The find dialog as the user works it: open it with the Find button, fill in the text, tick the boxes.
class FindDriver {
public:
    explicit FindDriver(RunningProgram& program) : m_program(program) {}

    SearchDialog& dialog() { return m_program.findDialog(); }
    void open() {
        m_program.click("FindBtn");
        QVERIFY(dialog().isVisible());
    }
    void setText(const QString& text) {
        QLineEdit* field = dialog().textField();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        // Letters outside ASCII arrive as their text, as an input method delivers them.
        for (const QChar ch : text) {
            if (ch.unicode() < 0x80)
                QTest::keyClick(field, ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
        QCOMPARE(field->text(), text);
    }
    void setBox(QCheckBox* box, bool ticked) {
        if (box->isChecked() != ticked)
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
        QCOMPARE(box->isChecked(), ticked);
    }
    // The text and both boxes of a request.
    void fill(const QString& text, bool matchCase, bool wholeWord) {
        setText(text);
        setBox(dialog().matchCaseBox(), matchCase);
        setBox(dialog().wholeWordBox(), wholeWord);
    }
    void findNext() { QTest::mouseClick(dialog().findNextButton(), Qt::LeftButton); }
    void cancel() { QTest::mouseClick(dialog().findChild<QPushButton*>("Cancel"), Qt::LeftButton); }

private:
    RunningProgram& m_program;
};

GridRect cellAt(int col, int row) {
    return {col, row, col, row};
}

} // namespace

class TestFind : public QObject {
    Q_OBJECT

private slots:
    void smithAndSmithers_data();
    void smithAndSmithers();
    void columnsComeBeforeRows();
    void titlesAreFoundOnlyInEditMode_data();
    void titlesAreFoundOnlyInEditMode();
    void notFoundAtEveryPress();
    void changesBetweenPressesStartAgain_data();
    void changesBetweenPressesStartAgain();
    void reopeningStartsAgain();
    void changedListIsSearchedOnFromTheLastHit();
    void foundRowBecomesTheTopRow();
    void viewDoesNotMoveSideways();
    void dialogIsModelessWithItsOwnTexts();
    void enterPressesFindNext();
    void dialogLeavesTheListInView_data();
    void dialogLeavesTheListInView();
    void findsWhatOldCellsShow_data();
    void findsWhatOldCellsShow();
};

void TestFind::smithAndSmithers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<QList<int>>("rows"); // row of the hit at each press; 0 for "not found"
    QTest::newRow("smi") << "smi" << false << false << QList<int>{3, 7, 3, 7};
    QTest::newRow("whole word smith") << "smith" << false << true << QList<int>{3, 3};
    QTest::newRow("whole word, match case, smith") << "smith" << true << true << QList<int>{0, 0};
    QTest::newRow("whole word, match case, Smith") << "Smith" << true << true << QList<int>{3, 3};
    QTest::newRow("match case Smi") << "Smi" << true << false << QList<int>{3, 7, 3};
    QTest::newRow("match case smi") << "smi" << true << false << QList<int>{0, 0};
    QTest::newRow("upper case letters fold") << "SMITHERS" << false << false << QList<int>{7, 7};
    QTest::newRow("a word inside a cell is no whole word") << "mith" << false << true << QList<int>{0};
}

void TestFind::smithAndSmithers() {
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(QList<int>, rows);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(smithList, placedWindow);
    FindDriver find(program);
    find.open();
    find.fill(text, matchCase, wholeWord);

    int notFound = 0;
    for (const int row : rows) {
        find.findNext();
        if (row == 0) {
            ++notFound;
            QCOMPARE(dialogs.messages().size(), notFound);
            QCOMPARE(dialogs.messages().last().text, '"' + text + "\" not found");
            continue;
        }
        QCOMPARE(program.grid().table().SelectionRect(), cellAt(0, row));
        QCOMPARE(program.grid().TopVisibleRow(), row);
    }
    QCOMPARE(dialogs.messages().size(), notFound);
}

void TestFind::columnsComeBeforeRows() {
    ScriptedDialogs dialogs;
    RunningProgram program =
        startProgram("Name,Town\r\nAda,Oslo\r\nBob,Lund\r\nCid,Rome\r\nDan,Bern\r\nLundqvist,Kiel\r\n", placedWindow);
    FindDriver find(program);
    find.open();
    find.setText("lund");
    find.findNext();
    QCOMPARE(program.grid().table().SelectionRect(), cellAt(0, 5));
    find.findNext();
    QCOMPARE(program.grid().table().SelectionRect(), cellAt(1, 2));
    find.findNext();
    QCOMPARE(program.grid().table().SelectionRect(), cellAt(0, 5));
    QVERIFY(dialogs.messages().isEmpty());
}

void TestFind::titlesAreFoundOnlyInEditMode_data() {
    QTest::addColumn<bool>("editMode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("col"); // -1: not found
    QTest::addColumn<int>("row");
    QTest::newRow("title outside edit mode") << false << "Town" << -1 << 0;
    QTest::newRow("title in edit mode") << true << "Town" << 2 << 1;
    // The numbering row and column are skipped.
    QTest::newRow("label in edit mode") << true << "3" << -1 << 0;
}

void TestFind::titlesAreFoundOnlyInEditMode() {
    QFETCH(bool, editMode);
    QFETCH(QString, text);
    QFETCH(int, col);
    QFETCH(int, row);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(smithList, placedWindow);
    if (editMode)
        program.click("EditBtn");
    FindDriver find(program);
    find.open();
    find.setText(text);
    find.findNext();
    if (col < 0) {
        QCOMPARE(dialogs.texts(), QStringList{'"' + text + "\" not found"});
    } else {
        QVERIFY(dialogs.messages().isEmpty());
        QCOMPARE(program.grid().table().SelectionRect(), cellAt(col, row));
    }
}

void TestFind::notFoundAtEveryPress() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(longList(60), placedWindow);
    GridView& grid = program.grid();
    grid.verticalScrollBar()->setValue(40);
    program.clickCell(1, 45);
    QCOMPARE(grid.table().SelectionRect(), cellAt(1, 45));
    FindDriver find(program);
    find.open();
    find.setText("Lisbon");

    find.findNext();
    QCOMPARE(dialogs.messages().size(), 1);
    const MessageRequest& message = dialogs.messages().first();
    QCOMPARE(message.text, QStringLiteral("\"Lisbon\" not found"));
    QCOMPARE(message.caption, QStringLiteral("Information"));
    QCOMPARE(message.icon, MessageIcon::Information);
    QCOMPARE(message.buttons, MessageButtons::Ok);
    // The first press went back to the top.
    QCOMPARE(grid.table().SelectionRect(), cellAt(0, 1));
    QCOMPARE(grid.TopVisibleRow(), 1);

    // Later presses report again and leave the selection where the user puts it.
    program.clickCell(1, 3);
    find.findNext();
    find.findNext();
    QCOMPARE(dialogs.texts(), QStringList(3, "\"Lisbon\" not found"));
    QCOMPARE(grid.table().SelectionRect(), cellAt(1, 3));
    QCOMPARE(program.cellText(0, 1), QStringLiteral("Name 1"));
}

void TestFind::changesBetweenPressesStartAgain_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("text changed") << "text";
    QTest::newRow("match case ticked") << "tick";
    QTest::newRow("whole word ticked and unticked again") << "tick and untick";
}

void TestFind::changesBetweenPressesStartAgain() {
    QFETCH(QString, change);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(smithList, placedWindow);
    FindDriver find(program);
    find.open();
    find.setText("Smi");
    find.findNext();
    QCOMPARE(program.grid().table().SelectionRect(), cellAt(0, 3));

    if (change == "text") {
        find.setText("Smit");
        find.findNext();
    } else if (change == "tick") {
        find.setBox(find.dialog().matchCaseBox(), true);
        find.findNext();
    } else {
        // Each press after a change of options starts again, even when the options come back.
        find.setBox(find.dialog().wholeWordBox(), true);
        find.findNext();
        QCOMPARE(dialogs.texts(), QStringList{"\"Smi\" not found"});
        find.setBox(find.dialog().wholeWordBox(), false);
        find.findNext();
    }
    QCOMPARE(program.grid().table().SelectionRect(), cellAt(0, 3));
    find.findNext();
    QCOMPARE(program.grid().table().SelectionRect(), cellAt(0, 7));
}

void TestFind::reopeningStartsAgain() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(smithList, placedWindow);
    FindDriver find(program);
    find.open();
    find.setText("smi");
    find.findNext();
    QCOMPARE(program.grid().table().SelectionRect(), cellAt(0, 3));

    find.cancel();
    QVERIFY(!find.dialog().isVisible());
    find.open();
    QCOMPARE(find.dialog().textField()->text(), QStringLiteral("smi"));
    find.findNext();
    QCOMPARE(program.grid().table().SelectionRect(), cellAt(0, 3));

    // The Find button and the Find menu item, also while the dialog is open, start a new search as well.
    find.findNext();
    QCOMPARE(program.grid().table().SelectionRect(), cellAt(0, 7));
    program.trigger("Find");
    QVERIFY(find.dialog().isVisible());
    find.findNext();
    QCOMPARE(program.grid().table().SelectionRect(), cellAt(0, 3));
    find.findNext();
    find.open();
    find.findNext();
    QCOMPARE(program.grid().table().SelectionRect(), cellAt(0, 3));
    QVERIFY(dialogs.messages().isEmpty());
}

void TestFind::changedListIsSearchedOnFromTheLastHit() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(smithList, placedWindow);
    FindDriver find(program);
    find.open();
    find.setText("smi");
    find.findNext();
    QCOMPARE(program.grid().table().SelectionRect(), cellAt(0, 3));

    // The dialog stays open while the list is changed in the main window.
    QGuiApplication::clipboard()->setText("Smithson");
    program.clickCell(0, 5);
    QTest::keyClick(&program.grid(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(program.cellText(0, 5), QStringLiteral("Smithson"));
    find.findNext();
    QCOMPARE(program.grid().table().SelectionRect(), cellAt(0, 5));
    find.findNext();
    QCOMPARE(program.grid().table().SelectionRect(), cellAt(0, 7));
}

void TestFind::foundRowBecomesTheTopRow() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(longList(40), placedWindow);
    GridView& grid = program.grid();
    FindDriver find(program);
    find.open();

    // A row already in view is scrolled to the top all the same.
    find.setText("Town 3");
    find.findNext();
    QCOMPARE(grid.table().SelectionRect(), cellAt(1, 3));
    QCOMPARE(grid.TopVisibleRow(), 3);

    find.setText("Name 20");
    find.findNext();
    QCOMPARE(grid.table().SelectionRect(), cellAt(0, 20));
    QCOMPARE(grid.TopVisibleRow(), 20);
    QCOMPARE(grid.CellRect(0, 20).top(), grid.viewport()->geometry().top());

    // The last row goes to the top too; the rest of the view stays empty.
    find.setText("Name 40");
    find.findNext();
    QCOMPARE(grid.table().SelectionRect(), cellAt(0, 40));
    QCOMPARE(grid.TopVisibleRow(), 40);
    const QRect last = grid.CellRect(0, 40);
    QCOMPARE(last.top(), grid.viewport()->geometry().top());
    QVERIFY(last.bottom() + last.height() < grid.viewport()->geometry().bottom());
    QVERIFY(grid.CellRect(0, 39).isEmpty() || grid.CellRect(0, 39).bottom() < grid.viewport()->geometry().top());

    // It stays there when the window is made taller.
    program.form().resize(program.form().width(), program.form().height() + 40);
    QCoreApplication::processEvents();
    QCOMPARE(grid.TopVisibleRow(), 40);
    QCOMPARE(grid.CellRect(0, 40).top(), grid.viewport()->geometry().top());
    QVERIFY(dialogs.messages().isEmpty());
}

void TestFind::viewDoesNotMoveSideways() {
    ScriptedDialogs dialogs;
    const std::string wide(60, 'w');
    std::string list = "A,B,C,D,E,F\r\n";
    for (int i = 0; i < 3; ++i)
        list += wide + "," + wide + "," + wide + "," + wide + "," + wide + ",far " + std::to_string(i) + "\r\n";
    RunningProgram program = startProgram(list, placedWindow);
    GridView& grid = program.grid();
    QVERIFY(grid.horizontalScrollBar()->maximum() > 0);
    QCOMPARE(grid.LeftVisibleCol(), 0);

    FindDriver find(program);
    find.open();
    find.setText("far 2");
    find.findNext();
    QCOMPARE(grid.table().SelectionRect(), cellAt(5, 3));
    QCOMPARE(grid.LeftVisibleCol(), 0);
    QCOMPARE(grid.TopVisibleRow(), 3);
}

void TestFind::dialogIsModelessWithItsOwnTexts() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(smithList, placedWindow);
    FindDriver find(program);
    find.open();
    SearchDialog& dialog = find.dialog();

    QVERIFY(!dialog.isModal());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(dialog.matchCaseBox()->text(), QStringLiteral("&Match case"));
    QCOMPARE(dialog.wholeWordBox()->text(), QStringLiteral("&Whole word"));
    QVERIFY(!dialog.matchCaseBox()->isChecked());
    QVERIFY(!dialog.wholeWordBox()->isChecked());
    QCOMPARE(dialog.findNextButton()->text(), QStringLiteral("&Find Next"));
    QVERIFY(dialog.findNextButton()->isDefault());
    QStringList buttons;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        buttons << button->text();
    QCOMPARE(buttons, (QStringList{"&Find Next", "&Cancel"}));
    QCOMPARE(dialog.findChildren<QCheckBox*>().size(), 2);
    QVERIFY(dialog.findChildren<QRadioButton*>().isEmpty());

    // The main window is worked while the dialog stays open.
    program.clickCell(1, 2);
    QCOMPARE(program.grid().table().SelectionRect(), cellAt(1, 2));
    program.click("EditBtn");
    QVERIFY(program.button("EditBtn")->isChecked());
    QVERIFY(dialog.isVisible());
    find.setText("Smith");
    find.findNext();
    QCOMPARE(program.grid().table().SelectionRect(), cellAt(1, 4));
    QVERIFY(dialogs.messages().isEmpty());
}

void TestFind::enterPressesFindNext() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(smithList, placedWindow);
    FindDriver find(program);
    find.open();
    find.setText("smi");
    QTest::keyClick(find.dialog().textField(), Qt::Key_Return);
    QCOMPARE(program.grid().table().SelectionRect(), cellAt(0, 3));
    QTest::keyClick(find.dialog().textField(), Qt::Key_Return);
    QCOMPARE(program.grid().table().SelectionRect(), cellAt(0, 7));
    QVERIFY(find.dialog().isVisible());
}

void TestFind::dialogLeavesTheListInView_data() {
    QTest::addColumn<QString>("window"); // the main window's stored bounds on the 800 x 800 test screen
    QTest::addColumn<QString>("side");   // where the dialog opens: right, left, below, or over the window
    QTest::newRow("room on the right") << "Left=20\r\nTop=100\r\nWidth=400\r\nHeight=300"
                                       << "right";
    QTest::newRow("room on the left only") << "Left=430\r\nTop=100\r\nWidth=360\r\nHeight=300"
                                           << "left";
    QTest::newRow("room below only") << "Left=0\r\nTop=0\r\nWidth=790\r\nHeight=420"
                                     << "below";
    QTest::newRow("no room beside") << "Left=0\r\nTop=0\r\nWidth=790\r\nHeight=740"
                                    << "over";
}

// The dialog opens where it hides none of the list's top rows, where every hit is scrolled to; where the screen
// leaves no room for that, it moves off each hit's row.
void TestFind::dialogLeavesTheListInView() {
    QFETCH(QString, window);
    QFETCH(QString, side);
    ScriptedDialogs dialogs;
    // Columns wider than the screen, so the window keeps the width it is given.
    std::string list = "Name,Town\r\n";
    for (int i = 1; i <= 60; ++i)
        list += "Name " + std::to_string(i) + "." + std::string(70, 'W') + ",Town " + std::to_string(i) + "\r\n";
    RunningProgram program = startProgram(list, "[Window]\r\n" + window.toStdString() + "\r\n");
    TForm1& form = program.form();
    GridView& grid = program.grid();
    FindDriver find(program);
    find.open();
    QVERIFY(QTest::qWaitForWindowExposed(&find.dialog()));
    QCoreApplication::processEvents();
    const QRect dialog = find.dialog().frameGeometry();
    const QRect main = form.frameGeometry();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(screen.contains(dialog));
    const QRect topRows(grid.mapToGlobal(QPoint(0, 0)), QSize(grid.width(), grid.CellRect(0, 4).bottom()));
    QVERIFY(!dialog.intersects(topRows));
    if (side == "right")
        QVERIFY(dialog.left() > main.right());
    else if (side == "left")
        QVERIFY(dialog.right() < main.left());
    else if (side == "below")
        QVERIFY(dialog.top() > main.bottom());
    else
        QVERIFY(main.contains(dialog));

    for (const int hit : {30, 2, 45}) {
        find.setText("Name " + QString::number(hit) + ".");
        find.findNext();
        QCOMPARE(grid.table().SelectionRect(), cellAt(0, hit));
        const QRect cell = grid.CellRect(0, hit);
        const QRect row(grid.mapToGlobal(QPoint(0, cell.top())), QSize(grid.width(), cell.height()));
        QVERIFY2(!find.dialog().frameGeometry().intersects(row), qPrintable(QString::number(hit)));
        QVERIFY(screen.contains(find.dialog().frameGeometry()));
    }
    QVERIFY(dialogs.messages().isEmpty());
}

void TestFind::findsWhatOldCellsShow_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<QList<int>>("rows"); // row of the hit at each press; 0 for "not found"
    QTest::newRow("as shown") << QString::fromUtf8("M\u00fcller") << false << false << QList<int>{1, 3, 1};
    QTest::newRow("whole word, a-z folded") << QString::fromUtf8("m\u00fcller") << false << true << QList<int>{1, 3};
    QTest::newRow("accented letters are not folded")
        << QString::fromUtf8("M\u00dcLLER") << false << false << QList<int>{0};
    QTest::newRow("match case, inside the name")
        << QString::fromUtf8("\u00fcl") << true << false << QList<int>{1, 3, 1};
    QTest::newRow("a Windows-1252 sign") << QString::fromUtf8("\u20ac 5") << false << false << QList<int>{2, 2};
}

// An old list keeps its names in Windows-1252 (0xFC for the u with two dots, 0x80 for the euro sign); the find text
// is typed as the user sees those cells, and as UTF-8 cells of the same name show.
void TestFind::findsWhatOldCellsShow() {
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(QList<int>, rows);
    ScriptedDialogs dialogs;
    RunningProgram program =
        startProgram("Name,Price\r\nM\xfcller,\r\nBrown,\x80 5\r\nM\xc3\xbcller,\r\n", placedWindow);
    QCOMPARE(program.cellText(0, 1), QString::fromUtf8("M\u00fcller"));
    FindDriver find(program);
    find.open();
    find.fill(text, matchCase, wholeWord);
    for (const int row : rows) {
        find.findNext();
        if (row == 0) {
            QCOMPARE(dialogs.texts(), QStringList{'"' + text + "\" not found"});
            continue;
        }
        QCOMPARE(program.grid().table().SelectionRect().Top, row);
    }
    if (!rows.contains(0))
        QVERIFY(dialogs.messages().isEmpty());
}

QTEST_MAIN(TestFind)
#include "tst_Find.moc"
