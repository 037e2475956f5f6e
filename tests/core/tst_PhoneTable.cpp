#include "core/DialdexError.h"
#include "core/PhoneTable.h"

#include <QtTest>

using namespace dialdex;

class TestPhoneTable : public QObject {
    Q_OBJECT

private slots:
    void designedState();
    void fixedCountErrors_data();
    void fixedCountErrors();
    void countsLowerFixedCounts();
    void cellsBeyondCountsKeepText();
    void cellTextIsCutTo255Bytes();
    void clearCellsKeepsCounts();
    void selectionIsOrdered();
    void insertAndRemoveRows();
    void insertAndRemoveColumns();
    void removingToFixedCountLowersIt();
    void moveRowAndColumn();
    void exchangeRowsSwapsWholeRows();
};

void TestPhoneTable::designedState() {
    PhoneTable t;
    QCOMPARE(t.ColCount(), 1);
    QCOMPARE(t.RowCount(), 2);
    QCOMPARE(t.FixedRows(), 1);
    QCOMPARE(t.FixedCols(), 0);
    QCOMPARE(t.Tag(), 0);
    QCOMPARE(t.CellText(0, 0), std::string());
}

void TestPhoneTable::fixedCountErrors_data() {
    QTest::addColumn<bool>("rows");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("negative rows") << true << -1 << "Grid index out of range";
    QTest::newRow("rows at count") << true << 2 << "Fixed row count must be less then row count";
    QTest::newRow("negative cols") << false << -1 << "Grid index out of range";
    QTest::newRow("cols at count") << false << 1 << "Fixed column count must be less then column count";
}

void TestPhoneTable::fixedCountErrors() {
    QFETCH(bool, rows);
    QFETCH(int, value);
    QFETCH(QString, message);
    PhoneTable t;
    try {
        rows ? t.SetFixedRows(value) : t.SetFixedCols(value);
        QFAIL("no error raised");
    } catch (const DialdexError& e) {
        QCOMPARE(QString::fromStdString(e.what()), message);
    }
    QCOMPARE(t.FixedRows(), 1);
    QCOMPARE(t.FixedCols(), 0);
}

void TestPhoneTable::countsLowerFixedCounts() {
    PhoneTable t;
    t.SetColCount(3);
    t.SetFixedCols(2);
    t.SetColCount(2);
    QCOMPARE(t.FixedCols(), 1);
    t.SetRowCount(0);
    QCOMPARE(t.RowCount(), 1);
    QCOMPARE(t.FixedRows(), 0);
}

void TestPhoneTable::cellsBeyondCountsKeepText() {
    PhoneTable t;
    t.SetCellText(5, 7, "far");
    QCOMPARE(t.ColCount(), 1);
    QCOMPARE(t.RowCount(), 2);
    t.SetColCount(6);
    t.SetRowCount(8);
    QCOMPARE(t.CellText(5, 7), std::string("far"));
    t.SetRowCount(2);
    t.SetRowCount(8);
    QCOMPARE(t.CellText(5, 7), std::string("far"));
}

void TestPhoneTable::cellTextIsCutTo255Bytes() {
    PhoneTable t;
    t.SetCellText(0, 1, std::string(300, 'x'));
    QCOMPARE(t.CellText(0, 1).size(), size_t(255));
}

void TestPhoneTable::clearCellsKeepsCounts() {
    PhoneTable t;
    t.SetColCount(2);
    t.SetCellText(0, 0, "Name");
    t.SetCellText(1, 1, "x");
    t.SetCellText(4, 4, "outside");
    t.ClearCells();
    QCOMPARE(t.CellText(0, 0), std::string());
    QCOMPARE(t.CellText(1, 1), std::string());
    QCOMPARE(t.CellText(4, 4), std::string("outside"));
    QCOMPARE(t.ColCount(), 2);
}

void TestPhoneTable::selectionIsOrdered() {
    PhoneTable t;
    t.SetAnchorAndCurrent({3, 9}, {1, 2});
    QCOMPARE(t.SelectionRect(), (GridRect{1, 2, 3, 9}));
    t.SetSelectionRect({2, 4, 5, 6});
    QCOMPARE(t.Anchor(), (GridCoord{2, 4}));
    QCOMPARE(t.Current(), (GridCoord{5, 6}));
}

void TestPhoneTable::insertAndRemoveRows() {
    PhoneTable t;
    t.SetRowCount(3);
    for (int r = 0; r < 3; ++r)
        t.SetCellText(0, r, std::to_string(r));
    t.InsertRows(1);
    QCOMPARE(t.RowCount(), 4);
    QCOMPARE(t.CellText(0, 1), std::string());
    QCOMPARE(t.CellText(0, 2), std::string("1"));
    t.RemoveRows(0);
    QCOMPARE(t.RowCount(), 3);
    QCOMPARE(t.CellText(0, 0), std::string());
    QCOMPARE(t.CellText(0, 2), std::string("2"));
}

void TestPhoneTable::insertAndRemoveColumns() {
    PhoneTable t;
    t.SetColCount(2);
    t.SetCellText(0, 1, "a");
    t.SetCellText(1, 1, "b");
    t.InsertCol(0);
    QCOMPARE(t.ColCount(), 3);
    QCOMPARE(t.CellText(1, 1), std::string("a"));
    QCOMPARE(t.CellText(2, 1), std::string("b"));
    t.RemoveCol(1);
    QCOMPARE(t.ColCount(), 2);
    QCOMPARE(t.CellText(1, 1), std::string("b"));
}

void TestPhoneTable::removingToFixedCountLowersIt() {
    PhoneTable t;
    t.RemoveRows(1);
    QCOMPARE(t.RowCount(), 1);
    QCOMPARE(t.FixedRows(), 0);
    t.RemoveRows(0);
    QCOMPARE(t.RowCount(), 1);
    t.RemoveCol(0);
    QCOMPARE(t.ColCount(), 1);
}

void TestPhoneTable::moveRowAndColumn() {
    PhoneTable t;
    t.SetColCount(3);
    t.SetRowCount(4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            t.SetCellText(c, r, std::to_string(c) + ":" + std::to_string(r));
    t.MoveRow(1, 3);
    QCOMPARE(t.CellText(0, 1), std::string("0:2"));
    QCOMPARE(t.CellText(0, 3), std::string("0:1"));
    t.MoveCol(2, 0);
    QCOMPARE(t.CellText(0, 0), std::string("2:0"));
    QCOMPARE(t.CellText(1, 0), std::string("0:0"));
}

void TestPhoneTable::exchangeRowsSwapsWholeRows() {
    PhoneTable t;
    t.SetColCount(2);
    t.SetRowCount(3);
    t.SetCellText(0, 1, "a");
    t.SetCellText(1, 1, "b");
    t.SetCellText(0, 2, "c");
    t.ExchangeRows(1, 2);
    QCOMPARE(t.CellText(0, 1), std::string("c"));
    QCOMPARE(t.CellText(1, 1), std::string());
    QCOMPARE(t.CellText(0, 2), std::string("a"));
    QCOMPARE(t.CellText(1, 2), std::string("b"));
}

QTEST_APPLESS_MAIN(TestPhoneTable)
#include "tst_PhoneTable.moc"
