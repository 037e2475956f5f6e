#include "core/ClipboardText.h"
#include "core/DialdexError.h"
#include "core/PhoneTable.h"
#include "support/CountingObserver.h"
#include "support/TableRows.h"

#include <QtTest>

using namespace dialdex;

namespace {

// A 6 x 6 table with "o" in every cell, so a paste shows exactly which cells it touched.
PhoneTable filledTable() {
    PhoneTable t;
    t.SetColCount(6);
    t.SetRowCount(6);
    for (int32_t r = 0; r < 6; ++r)
        for (int32_t c = 0; c < 6; ++c)
            t.SetCellText(c, r, "o");
    return t;
}

} // namespace

class TestClipboardText : public QObject {
    Q_OBJECT

private slots:
    void selectionText_data();
    void selectionText();
    void largeSelectionIsWhole();
    void selectionTextPassesEveryCellThroughTheConversion();
    void paste_data();
    void paste();
    void pasteCutsPiecesTo255_data();
    void pasteCutsPiecesTo255();
    void pasteIsOneRedraw();
    void pasteAtNegativeCellFails();
    void copyThenPasteGivesTheSameCells();
    void clearSelection();
};

void TestClipboardText::selectionText_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("one cell") << 1 << 2 << 1 << 2 << QByteArray("Oslo");
    QTest::newRow("column: title and entries, no final break") << 0 << 0 << 0 << 2 << QByteArray("Name\r\nAnn\r\nBob");
    QTest::newRow("row: cells joined by TAB") << 0 << 1 << 2 << 1 << QByteArray("Ann\tRome\t55");
    QTest::newRow("block") << 1 << 1 << 2 << 2 << QByteArray("Rome\t55\r\nOslo\t");
    QTest::newRow("empty cells keep their separators") << 2 << 2 << 3 << 3 << QByteArray("\t\r\n\t");
    QTest::newRow("rectangle given the other way round") << 2 << 2 << 1 << 1 << QByteArray("Rome\t55\r\nOslo\t");
}

void TestClipboardText::selectionText() {
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, right);
    QFETCH(int, bottom);
    QFETCH(QByteArray, text);
    PhoneTable t = tableFromRows({"Name|Town|Phone|Fax", "Ann|Rome|55|", "Bob|Oslo||", "||"});
    QCOMPARE(QByteArray::fromStdString(dialdex::selectionText(t, {left, top, right, bottom})), text);
}

void TestClipboardText::selectionTextPassesEveryCellThroughTheConversion() {
    const PhoneTable t = tableFromRows({"Name|Town", "Ann|Rome", "Bob|"});
    const auto bracketed = [](std::string_view cell) { return "[" + std::string(cell) + "]"; };
    QCOMPARE(dialdex::selectionText(t, {0, 1, 1, 2}, bracketed), std::string("[Ann]\t[Rome]\r\n[Bob]\t[]"));
}

void TestClipboardText::largeSelectionIsWhole() {
    PhoneTable t;
    t.SetRowCount(300);
    const std::string cell(255, 'x');
    for (int32_t r = 0; r < 300; ++r)
        t.SetCellText(0, r, cell);
    const std::string text = dialdex::selectionText(t, {0, 0, 0, 299});
    QCOMPARE(text.size(), size_t(300 * 255 + 299 * 2));
    QCOMPARE(text.substr(text.size() - 257), "\r\n" + cell);
}

void TestClipboardText::paste_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("changed"); // "col,row=text" for every cell that no longer holds "o"
    QTest::addColumn<int>("colCount");
    QTest::addColumn<int>("rowCount");

    QTest::newRow("one line, final break")
        << 2 << 3 << QByteArray("a\tb\r\n") << QStringList{"2,3=a", "3,3=b"} << 6 << 6;
    QTest::newRow("two lines") << 1 << 1 << QByteArray("a\tb\r\nc\td")
                               << QStringList{"1,1=a", "2,1=b", "1,2=c", "2,2=d"} << 6 << 6;
    QTest::newRow("final break starts no line")
        << 0 << 1 << QByteArray("a\r\nb\r\n") << QStringList{"0,1=a", "0,2=b"} << 6 << 6;
    QTest::newRow("empty line inside empties its cell")
        << 0 << 1 << QByteArray("a\r\n\r\nb") << QStringList{"0,1=a", "0,2=", "0,3=b"} << 6 << 6;
    QTest::newRow("empty pieces empty their cells")
        << 0 << 1 << QByteArray("a\t\tb") << QStringList{"0,1=a", "1,1=", "2,1=b"} << 6 << 6;
    QTest::newRow("CR without LF skips the next character")
        << 0 << 1 << QByteArray("x\rYz\rQ") << QStringList{"0,1=x", "0,2=z"} << 6 << 6;
    QTest::newRow("the character after CR is skipped even when it is a CR")
        << 0 << 1 << QByteArray("x\r\r\nz") << QStringList{"0,1=x", "0,2=\nz"} << 6 << 6;
    QTest::newRow("lone LF is text") << 0 << 1 << QByteArray("x\ny") << QStringList{"0,1=x\ny"} << 6 << 6;
    QTest::newRow("NUL ends the text") << 0 << 1 << QByteArray("a\0b\tc", 5) << QStringList{"0,1=a"} << 6 << 6;
    QTest::newRow("empty text empties the start cell") << 3 << 4 << QByteArray() << QStringList{"3,4="} << 6 << 6;
    QTest::newRow("grows right") << 4 << 1 << QByteArray("p\tq\tr")
                                 << QStringList{"4,1=p", "5,1=q", "6,1=r", "6,0=", "6,2=", "6,3=", "6,4=", "6,5="} << 7
                                 << 6;
    QTest::newRow("grows down one row per line")
        << 1 << 4 << QByteArray("a\r\nb\r\nc\r\nd")
        << QStringList{"1,4=a", "1,5=b", "1,6=c", "1,7=d", "0,6=", "2,6=", "3,6=",
                       "4,6=",  "5,6=",  "0,7=",  "2,7=",  "3,7=", "4,7=", "5,7="}
        << 6 << 8;
}

void TestClipboardText::paste() {
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, changed);
    QFETCH(int, colCount);
    QFETCH(int, rowCount);

    PhoneTable t = filledTable();
    dialdex::pasteText(t, {col, row}, std::string_view(text.constData(), static_cast<size_t>(text.size())));
    QCOMPARE(t.ColCount(), colCount);
    QCOMPARE(t.RowCount(), rowCount);
    QStringList actual;
    for (int32_t r = 0; r < t.RowCount(); ++r)
        for (int32_t c = 0; c < t.ColCount(); ++c)
            if (t.CellText(c, r) != "o")
                actual << QStringLiteral("%1,%2=").arg(c).arg(r) + QString::fromStdString(t.CellText(c, r));
    actual.sort();
    changed.sort();
    QCOMPARE(actual, changed);
}

void TestClipboardText::pasteCutsPiecesTo255_data() {
    QTest::addColumn<QByteArray>("piece");
    QTest::addColumn<int>("kept");
    const auto repeated = [](const char* unit, int times) {
        QByteArray text;
        for (int i = 0; i < times; ++i)
            text += unit;
        return text;
    };
    QTest::newRow("ASCII") << repeated("L", 300) << 255;
    QTest::newRow("exactly 255 bytes") << repeated("L", 255) << 255;
    QTest::newRow("two-byte letters: the one across the cut goes") << repeated("\xC3\xA9", 200) << 254;
    QTest::newRow("three-byte signs ending at the cut") << repeated("\xE2\x82\xAC", 100) << 255;
    QTest::newRow("three-byte sign across the cut") << "L" + repeated("\xE2\x82\xAC", 100) << 253;
    QTest::newRow("four-byte sign across the cut") << "LL" + repeated("\xF0\x9F\x93\x9E", 70) << 254;
    // Bytes that are no UTF-8 (an old list's Windows-1252) are cut at 255 as they are.
    QTest::newRow("Windows-1252 letters") << repeated("\xE9", 300) << 255;
    QTest::newRow("run of continuation bytes") << repeated("\xA0", 300) << 255;
}

void TestClipboardText::pasteCutsPiecesTo255() {
    QFETCH(QByteArray, piece);
    QFETCH(int, kept);
    PhoneTable t;
    dialdex::pasteText(t, {0, 1}, piece.toStdString() + "\tshort");
    QCOMPARE(QByteArray::fromStdString(t.CellText(0, 1)), piece.left(kept));
    QCOMPARE(t.CellText(1, 1), std::string("short"));
}

void TestClipboardText::pasteIsOneRedraw() {
    PhoneTable t = filledTable();
    CountingObserver observer;
    t.addObserver(&observer);
    dialdex::pasteText(t, {0, 0}, "a\tb\r\nc\td\r\ne\tf\tg\th\ti\tj\tk");
    QCOMPARE(observer.cells, 0);
    QCOMPARE(observer.structures, 1);
}

void TestClipboardText::pasteAtNegativeCellFails() {
    PhoneTable t = filledTable();
    QVERIFY_THROWS_EXCEPTION(DialdexError, dialdex::pasteText(t, {-1, 0}, "a"));
    QCOMPARE(t.CellText(0, 0), std::string("o"));
}

void TestClipboardText::copyThenPasteGivesTheSameCells() {
    const PhoneTable source = tableFromRows({"Name|Town|Phone", "Ann|Rome|55", "Bob||\n66", "|Oslo|"});
    PhoneTable target;
    dialdex::pasteText(target, {0, 0}, dialdex::selectionText(source, {0, 0, 2, 3}));
    QCOMPARE(rowsOf(target), rowsOf(source));
}

void TestClipboardText::clearSelection() {
    PhoneTable t = filledTable();
    dialdex::clearSelection(t, {4, 3, 7, 9}); // reaches past the table
    QStringList cleared;
    for (int32_t r = 0; r < t.RowCount(); ++r)
        for (int32_t c = 0; c < t.ColCount(); ++c)
            if (t.CellText(c, r).empty())
                cleared << QStringLiteral("%1,%2").arg(c).arg(r);
    QCOMPARE(cleared, (QStringList{"4,3", "5,3", "4,4", "5,4", "4,5", "5,5"}));
    QCOMPARE(t.ColCount(), 6);
    QCOMPARE(t.RowCount(), 6);
}

QTEST_APPLESS_MAIN(TestClipboardText)
#include "tst_ClipboardText.moc"
