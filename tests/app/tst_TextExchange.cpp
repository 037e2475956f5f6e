#include "app/Form1.h"
#include "support/GridMenus.h"
#include "support/RunningProgram.h"
#include "support/SampleLists.h"
#include "support/ScriptedDialogs.h"
#include "support/TableRows.h"
#include "widgets/CellEditor.h"
#include "widgets/GridView.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

using namespace dialdex;

namespace {

void putOnClipboard(const QByteArray& plainText) {
    auto* data = new QMimeData;
    data->setData("text/plain", plainText);
    QGuiApplication::clipboard()->setMimeData(data);
}

// The in-place editor, once typing has opened it.
} // namespace

class TestTextExchange : public QObject {
    Q_OBJECT

private slots:
    void listWithLfLineEndsLoadsAndIsSavedWithCrLf();
    void lineFeedsInCellsOfACrLfListStayInTheirCells();
    void saveNamesACellThatALineBreakSplits();
    void pasteFromDesktopPrograms_data();
    void pasteFromDesktopPrograms();
    void pasteSaysHowManyCellsItShortened();
    void pasteCutsBetweenLettersAsTheEditorDoes();
    void editorTakesNoMoreThanACellHolds_data();
    void editorTakesNoMoreThanACellHolds();
    void pasteIntoTheEditorKeepsTheTextAfterTheCursor();
    void saveSaysWhichCellsWillReadBackDifferently_data();
    void saveSaysWhichCellsWillReadBackDifferently();
    void saveSaysWhereTheListWillEndOrThatItWillNotLoad();
    void saveSaysWhenTheFirstTitleBeginsWithAByteOrderMark();
};

void TestTextExchange::listWithLfLineEndsLoadsAndIsSavedWithCrLf() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram("Name,Town\nAda,\"London, East\"\nBob,Paris\n");
    QVERIFY(dialogs.messages().isEmpty());
    QCOMPARE(program.rows(), (QStringList{"Name|Town", "Ada|London, East", "Bob|Paris"}));
    program.click("SaveBtn");
    QCOMPARE(program.phoneList(), std::string("Name,Town\r\nAda,\"London, East\"\r\nBob,Paris\r\n"));
    QVERIFY(dialogs.messages().isEmpty());
}

void TestTextExchange::lineFeedsInCellsOfACrLfListStayInTheirCells() {
    ScriptedDialogs dialogs;
    // Written by the program with CR LF line ends; older pastes put line feeds into cells.
    const std::string list = "Name,Note\r\nAnn,first\nsecond\r\nBob,x\n\r\n";
    RunningProgram program = startProgram(list);
    QVERIFY(dialogs.messages().isEmpty());
    QCOMPARE(program.rows(), (QStringList{"Name|Note", "Ann|first\nsecond", "Bob|x\n"}));
    program.click("EditBtn");
    program.click("EditBtn");
    program.click("SaveBtn");
    QVERIFY(dialogs.messages().isEmpty());
    QCOMPARE(program.phoneList(), list);
}

void TestTextExchange::saveNamesACellThatALineBreakSplits() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries);
    switchEditModeOn(program);
    // Text pasted into the editor keeps its line breaks: a line feed the file holds, a carriage return it does not.
    const auto pasteIntoCell = [&](int col, int row, const QString& text) {
        program.clickCell(col, row);
        QTest::keyClick(&program.grid(), Qt::Key_F2);
        CellEditor* editor = program.openEditor();
        QVERIFY(editor);
        editor->selectAll();
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        pressKey(Qt::Key_Return);
    };
    pasteIntoCell(2, 2, "Lon\ndon");
    pasteIntoCell(2, 3, "Pa\rris");
    QCOMPARE(program.grid().table().CellText(2, 2), std::string("Lon\ndon"));
    QCOMPARE(program.grid().table().CellText(2, 3), std::string("Pa\rris"));
    program.click("SaveBtn");
    QCOMPARE(dialogs.texts(), QStringList{"Saved to " + program.folder().phoneListPath() +
                                          ", but 2 cells will read back differently:\n"
                                          "Row 2, Town: \"Pa\"\n"
                                          "Row 2, Phone: \"\"\n"
                                          "A line break in a cell splits its row in two."});
}

void TestTextExchange::pasteFromDesktopPrograms_data() {
    QTest::addColumn<QByteArray>("clipboard");
    // A spreadsheet: TAB between cells, LF after every row, the last included.
    QTest::newRow("spreadsheet") << QByteArray("Eve\tBerlin\t555 0104\nFay\tM\xC3\xA1laga\t555 0105\n");
    // A table copied from a web page: LF between rows, none after the last.
    QTest::newRow("browser table") << QByteArray("Eve\tBerlin\t555 0104\nFay\tM\xC3\xA1laga\t555 0105");
    QTest::newRow("text editor on an older desktop")
        << QByteArray("Eve\tBerlin\t555 0104\r\nFay\tM\xC3\xA1laga\t555 0105\r\n");
}

void TestTextExchange::pasteFromDesktopPrograms() {
    QFETCH(QByteArray, clipboard);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries);
    putOnClipboard(clipboard);
    program.clickCell(0, 3);
    QTest::keyClick(&program.grid(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(program.rows(), (QStringList{"Name|Town|Phone", "Ada|London|555 0101", "Bob|Paris|555 0102",
                                          "Eve|Berlin|555 0104", QString::fromUtf8("Fay|Málaga|555 0105")}));
    QVERIFY(dialogs.messages().isEmpty());

    // Copied back, rows are separated by CR LF.
    program.clickCell(0, 3);
    program.clickCell(2, 4, Qt::LeftButton, Qt::ShiftModifier);
    QTest::keyClick(&program.grid(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8("Eve\tBerlin\t555 0104\r\nFay\tMálaga\t555 0105"));
}

void TestTextExchange::pasteSaysHowManyCellsItShortened() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries);
    const QByteArray longPiece(300, 'L');
    putOnClipboard(longPiece + "\tshort\t" + longPiece + "\n" + longPiece + "\n");
    program.clickCell(0, 1);
    QTest::keyClick(&program.grid(), Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(dialogs.texts(), QStringList{"A cell holds at most 255 bytes: 3 pasted cells have been shortened"});
    QCOMPARE(dialogs.messages().first().caption, QStringLiteral("Warning"));
    QCOMPARE(dialogs.messages().first().icon, MessageIcon::Warning);
    QCOMPARE(program.grid().table().CellText(0, 1), std::string(255, 'L'));
    QCOMPARE(program.grid().table().CellText(1, 1), std::string("short"));
    QCOMPARE(program.grid().table().CellText(0, 2), std::string(255, 'L'));

    dialogs.clear();
    putOnClipboard(longPiece);
    program.clickCell(1, 3);
    QTest::keyClick(&program.grid(), Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(dialogs.texts(), QStringList{"A cell holds at most 255 bytes: 1 pasted cell has been shortened"});
}

void TestTextExchange::pasteCutsBetweenLettersAsTheEditorDoes() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries);
    switchEditModeOn(program);
    // A letter and its accent are one character: the paste keeps both or neither, by the keys and by Paste Row.
    const QString accented = QStringLiteral("e\u0301");
    QGuiApplication::clipboard()->setText("x" + accented.repeated(100));
    program.clickCell(1, 2);
    QTest::keyClick(&program.grid(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(program.cellText(1, 2), "x" + accented.repeated(84));
    runPopupCommand(program, 2, 3, program.menuItem("PasteRow"));
    QCOMPARE(program.cellText(1, 3), "x" + accented.repeated(84));
    QCOMPARE(dialogs.texts(), (QStringList{"A cell holds at most 255 bytes: 1 pasted cell has been shortened",
                                           "A cell holds at most 255 bytes: 1 pasted cell has been shortened"}));
}

void TestTextExchange::editorTakesNoMoreThanACellHolds_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("letters") << QString(300, 'x') << QString(255, 'x');
    QTest::newRow("two-byte letters") << QString(200, QChar(0xE9)) << QString(127, QChar(0xE9));
    // A letter and its accent are one character: both go, or neither.
    const QString accented = QStringLiteral("e\u0301");
    QTest::newRow("letters with accents") << "x" + accented.repeated(100) << "x" + accented.repeated(84);
    QTest::newRow("exactly the limit") << QString(255, 'y') << QString(255, 'y');
}

void TestTextExchange::editorTakesNoMoreThanACellHolds() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries);
    switchEditModeOn(program);
    program.clickCell(2, 3);
    typeIntoFocus(typed);
    CellEditor* editor = program.openEditor();
    QVERIFY(editor);
    QCOMPARE(editor->text(), kept);
    const bool refused = kept != typed;
    QCOMPARE(QToolTip::isVisible(), refused);
    if (refused)
        QCOMPARE(QToolTip::text(), QStringLiteral("A cell holds at most 255 bytes"));
    pressKey(Qt::Key_Return);
    QVERIFY(!program.openEditor());
    QCOMPARE(program.cellText(2, 3), kept);
    QCOMPARE(program.grid().table().CellText(2, 3), kept.toStdString());
    QToolTip::hideText();
}

void TestTextExchange::pasteIntoTheEditorKeepsTheTextAfterTheCursor() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries);
    switchEditModeOn(program);
    program.clickCell(1, 2);
    QTest::keyClick(&program.grid(), Qt::Key_F2);
    CellEditor* editor = program.openEditor();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("Ada"));
    editor->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QString(300, 'p'));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->text(), "A" + QString(252, 'p') + "da");
    QCOMPARE(editor->cursorPosition(), 253);
    QVERIFY(QToolTip::isVisible());
    QToolTip::hideText();
}

void TestTextExchange::saveSaysWhichCellsWillReadBackDifferently_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("warning");
    QTest::newRow("a clean cell") << "Zoe" << 2 << QString();
    QTest::newRow("255 bytes with a comma") << QString(127, 'a') + "," + QString(127, 'b') << 2 << QString();
    QTest::newRow("a quote and a comma") << QString::fromUtf8("Zoë \"Q\", ok") << 1
                                         << QString::fromUtf8(", but 3 cells will read back differently:\n"
                                                              "Row 2, Name: \"Zoë \"\n"
                                                              "Row 2, Town: \" ok\"\"\n"
                                                              "Row 2, Phone: \"Paris\"");
    QTest::newRow("quotes in the last column")
        << "say \"hi\"" << 3 << ", but 1 cell will read back differently:\nRow 2, Phone: \"say \"hi\"";
}

void TestTextExchange::saveSaysWhichCellsWillReadBackDifferently() {
    QFETCH(QString, typed);
    QFETCH(int, col);
    QFETCH(QString, warning);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries);
    switchEditModeOn(program);
    // Row 2 of the list is Bob's; in edit mode it stands one row and one column further.
    program.clickCell(col, 3);
    typeIntoFocus(typed);
    pressKey(Qt::Key_Return);
    program.click("SaveBtn");

    const QString saved = "Saved to " + program.folder().phoneListPath();
    QCOMPARE(dialogs.texts(), warning.isEmpty() ? QStringList() : QStringList{saved + warning});
    if (!warning.isEmpty()) {
        QCOMPARE(dialogs.messages().first().caption, QStringLiteral("Warning"));
        QCOMPARE(dialogs.messages().first().icon, MessageIcon::Warning);
    }
    // The save happened, and the list on screen is whole.
    QVERIFY(!program.form().listChanged());
    QCOMPARE(program.cellText(col - 1, 2), typed);
    QVERIFY(program.phoneList().find(typed.toStdString()) != std::string::npos);
}

void TestTextExchange::saveSaysWhereTheListWillEndOrThatItWillNotLoad() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries);
    const QString saved = "Saved to " + program.folder().phoneListPath();

    // Pasted text may hold a Ctrl-Z, which ends the file wherever it stands.
    putOnClipboard("Bo\x1A"
                   "b");
    program.clickCell(0, 2);
    QTest::keyClick(&program.grid(), Qt::Key_V, Qt::ControlModifier);
    program.click("SaveBtn");
    QCOMPARE(dialogs.texts(), QStringList{saved + ", but 3 cells will read back differently:\n"
                                                  "Row 2, Name: \"Bo\"\n"
                                                  "Row 2, Town: \"\"\n"
                                                  "Row 2, Phone: \"\"\n"
                                                  "The list will end at row 2, where a cell holds a Ctrl-Z."});

    // A paste can make the list wider than a list may be to load.
    dialogs.clear();
    putOnClipboard(QByteArray("x") + QByteArray("\tx").repeated(32766));
    program.clickCell(0, 3);
    QTest::keyClick(&program.grid(), Qt::Key_V, Qt::ControlModifier);
    program.click("SaveBtn");
    QCOMPARE(dialogs.texts(), QStringList{saved + ", but the list is too big to load again: more than 32,766 columns"});
}

void TestTextExchange::saveSaysWhenTheFirstTitleBeginsWithAByteOrderMark() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(threeEntries);
    switchEditModeOn(program);
    // A title typed with the invisible byte order mark in front: the file would begin with it, and the next start
    // would take it for the file's own.
    program.clickCell(1, 1);
    typeIntoFocus(QString(QChar(0xFEFF)) + "Who");
    pressKey(Qt::Key_Return);
    QCOMPARE(program.grid().table().CellText(1, 1), std::string("\xEF\xBB\xBFWho"));
    program.click("SaveBtn");
    QCOMPARE(dialogs.texts(), QStringList{"Saved to " + program.folder().phoneListPath() +
                                          ", but 1 cell will read back differently:\nTitles, column 1: \"Who\""});
}

QTEST_MAIN(TestTextExchange)
#include "tst_TextExchange.moc"
