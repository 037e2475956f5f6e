#include "core/ColumnFitting.h"
#include "core/PhoneTable.h"
#include "support/TableRows.h"

#include <QtTest>

#include <map>

using namespace dialdex;

Q_DECLARE_METATYPE(std::vector<int>)

namespace {

int sevenPerByte(const std::string& text) {
    return 7 * static_cast<int>(text.size());
}

} // namespace

class TestColumnFitting : public QObject {
    Q_OBJECT

private slots:
    void measureColumnWidths();
    void eachTextIsMeasuredOnce();
    void fit_data();
    void fit();
    void testForScrollBar_data();
    void testForScrollBar();
};

void TestColumnFitting::measureColumnWidths() {
    PhoneTable t = tableFromRows({"Name|A very long title|", "Ann|Rome|", "Christopher|Oslo|"});
    t.SetCellText(3, 1, "hidden beyond the column count");
    const std::vector<int> widths = dialdex::measureColumnWidths(t, sevenPerByte);
    // Widest entry, widest title, and an empty column with an empty title.
    QCOMPARE(widths, (std::vector<int>{7 * 11 + 10, 7 * 17 + 10, 10}));
}

void TestColumnFitting::eachTextIsMeasuredOnce() {
    PhoneTable t;
    t.SetColCount(3);
    t.SetRowCount(1001);
    t.SetCellText(0, 0, "Town");
    t.SetCellText(1, 0, "Tab");
    for (int32_t r = 1; r < 1001; ++r) {
        t.SetCellText(0, r, r % 2 ? "Paris" : "Rome");
        t.SetCellText(1, r, "Rome"); // the same text in another column
    }
    std::map<std::string, int> calls;
    const auto widths = dialdex::measureColumnWidths(t, [&calls](const std::string& text) {
        ++calls[text];
        return static_cast<int>(text.size());
    });
    QCOMPARE(widths, (std::vector<int>{15, 14, 10}));
    QCOMPARE(calls, (std::map<std::string, int>{{"Paris", 1}, {"Rome", 1}, {"Tab", 1}, {"Town", 1}}));
}

void TestColumnFitting::fit_data() {
    QTest::addColumn<std::vector<int>>("colWidths");
    QTest::addColumn<int>("fixedCols");
    QTest::addColumn<int>("leftVisibleCol");
    QTest::addColumn<int>("lastColWidth");
    QTest::addColumn<int>("lastColPad");
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<bool>("scrollBarShown");
    QTest::addColumn<int>("newWindowWidth"); // -1: window left alone
    QTest::addColumn<int>("pad");
    QTest::addColumn<bool>("padChanged");

    // Three columns of 99 pixels, each with its grid line: 300 pixels.
    const std::vector<int> w300{99, 99, 99};
    QTest::newRow("window shrinks, no scroll bar") << w300 << 0 << 0 << 99 << 0 << 600 << false << 325 << 15 << true;
    QTest::newRow("window shrinks, scroll bar") << w300 << 0 << 0 << 99 << 0 << 600 << true << 325 << 0 << false;
    QTest::newRow("padded last column counts unpadded")
        << std::vector<int>{99, 99, 114} << 0 << 0 << 99 << 15 << 325 << false << -1 << 15 << false;
    QTest::newRow("scrolled sideways pads instead of shrinking")
        << w300 << 0 << 1 << 99 << 0 << 600 << true << -1 << 600 - 200 - 25 << true;
    QTest::newRow("scrolled sideways, no scroll bar")
        << w300 << 0 << 1 << 99 << 0 << 600 << false << -1 << 600 - 200 - 25 + 15 << true;
    QTest::newRow("exactly 25 spare pixels") << w300 << 0 << 0 << 99 << 0 << 325 << true << -1 << 0 << false;
    QTest::newRow("window narrower than the columns") << w300 << 0 << 0 << 99 << 15 << 200 << true << -1 << 0 << true;
    // Edit mode: a 29-pixel numbering column is fixed and always counted.
    QTest::newRow("fixed column counted")
        << std::vector<int>{29, 99, 99, 99} << 1 << 1 << 99 << 0 << 600 << true << 355 << 0 << false;
    QTest::newRow("fixed column counted when scrolled")
        << std::vector<int>{29, 99, 99, 99} << 1 << 2 << 99 << 0 << 600 << true << -1 << 600 - 230 - 25 << true;
}

void TestColumnFitting::fit() {
    QFETCH(std::vector<int>, colWidths);
    QFETCH(int, fixedCols);
    QFETCH(int, leftVisibleCol);
    QFETCH(int, lastColWidth);
    QFETCH(int, lastColPad);
    QFETCH(int, windowWidth);
    QFETCH(bool, scrollBarShown);
    QFETCH(int, newWindowWidth);
    QFETCH(int, pad);
    QFETCH(bool, padChanged);

    FitInput input;
    input.colWidths = colWidths;
    input.fixedCols = fixedCols;
    input.leftVisibleCol = leftVisibleCol;
    input.lastCol = static_cast<int>(colWidths.size()) - 1;
    input.lastColWidth = lastColWidth;
    input.lastColPad = lastColPad;
    input.gridLineWidth = 1;
    input.windowWidth = windowWidth;
    input.scrollBarShown = scrollBarShown;
    const FitResult result = dialdex::fitWindowToColumns(input);
    QCOMPARE(result.newWindowWidth.value_or(-1), newWindowWidth);
    QCOMPARE(result.pad, pad);
    QCOMPARE(result.padChanged, padChanged);
}

void TestColumnFitting::testForScrollBar_data() {
    QTest::addColumn<int>("gridHeight");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<bool>("shown");

    QTest::newRow("rows fit exactly") << 100 << 20 << 5 << false;
    QTest::newRow("one pixel short") << 99 << 20 << 5 << true;
    QTest::newRow("room to spare") << 400 << 20 << 5 << false;
    QTest::newRow("long list") << 400 << 20 << 100000 << true;
    QTest::newRow("product wraps in 32 bits") << 400 << 20 << 200000000 << false;
}

void TestColumnFitting::testForScrollBar() {
    QFETCH(int, gridHeight);
    QFETCH(int, rowHeight);
    QFETCH(int, rowCount);
    QFETCH(bool, shown);
    QCOMPARE(TestForScrollBar(gridHeight, rowHeight, rowCount), shown);
}

QTEST_APPLESS_MAIN(TestColumnFitting)
#include "tst_ColumnFitting.moc"
