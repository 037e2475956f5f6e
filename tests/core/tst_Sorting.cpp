#include "core/PhoneTable.h"
#include "core/Sorting.h"
#include "support/CountingObserver.h"
#include "support/TableRows.h"

#include <QtTest>

#include <random>

using namespace dialdex;

namespace {

int sign(int value) {
    return (value > 0) - (value < 0);
}

} // namespace

class TestSorting : public QObject {
    Q_OBJECT

private slots:
    void compareRows_data();
    void compareRows();
    void sortRows_data();
    void sortRows();
    void largeListIsOrderedPermutation();
    void currentRecordStaysCurrent();
    void oneRedrawForTheWholeSort();
    void titleClick_data();
    void titleClick();
};

void TestSorting::compareRows_data() {
    QTest::addColumn<QByteArrayList>("rowA");
    QTest::addColumn<QByteArrayList>("rowB");
    QTest::addColumn<int>("colCount");
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<int>("expected"); // -1 A before B, 1 A after B, 0 equal

    using L = QByteArrayList;
    QTest::newRow("upper case before lower case") << L{"Zebra", "", ""} << L{"apple", "", ""} << 3 << 0 << false << -1;
    QTest::newRow("empty before filled") << L{"", "", ""} << L{"a", "", ""} << 3 << 0 << false << -1;
    QTest::newRow("digits as characters") << L{"10", "", ""} << L{"9", "", ""} << 3 << 0 << false << -1;
    QTest::newRow("prefix is less") << L{"ab", "", ""} << L{"abc", "", ""} << 3 << 0 << false << -1;
    QTest::newRow("bytes are unsigned") << L{"\xe9", "", ""} << L{"z", "", ""} << 3 << 0 << false << 1;
    QTest::newRow("tie broken by next column")
        << L{"Smith", "Berlin", "9"} << L{"Smith", "Paris", "1"} << 3 << 0 << false << -1;
    QTest::newRow("tie runs on over several columns")
        << L{"Smith", "Paris", "Main St", "9"} << L{"Smith", "Paris", "Elm St", "1"} << 4 << 0 << false << 1;
    QTest::newRow("last column never breaks a tie")
        << L{"Smith", "Paris", "1"} << L{"Smith", "Paris", "2"} << 3 << 0 << false << 0;
    QTest::newRow("columns to the left never break a tie")
        << L{"Adams", "Paris", "1"} << L{"Smith", "Paris", "1"} << 3 << 1 << false << 0;
    QTest::newRow("last column sorts but has no tie-break")
        << L{"a", "x", "1"} << L{"b", "x", "2"} << 3 << 2 << false << -1;
    QTest::newRow("descending reverses the sort column")
        << L{"Zebra", "", ""} << L{"apple", "", ""} << 3 << 0 << true << 1;
    QTest::newRow("descending reverses the tie-break")
        << L{"Smith", "Berlin", ""} << L{"Smith", "Paris", ""} << 3 << 0 << true << 1;
    QTest::newRow("descending equal stays equal")
        << L{"Smith", "Paris", "1"} << L{"Smith", "Paris", "2"} << 3 << 0 << true << 0;
    QTest::newRow("sort column at the count, hidden cells ignored")
        << L{"a", "b", "x"} << L{"b", "a", "y"} << 2 << 2 << false << 0;
    QTest::newRow("sort column beyond the count") << L{"a", "b"} << L{"b", "a"} << 2 << 7 << false << 0;
    QTest::newRow("negative sort column") << L{"a", "b"} << L{"b", "a"} << 2 << -1 << false << 0;
}

void TestSorting::compareRows() {
    QFETCH(QByteArrayList, rowA);
    QFETCH(QByteArrayList, rowB);
    QFETCH(int, colCount);
    QFETCH(int, sortColumn);
    QFETCH(bool, descending);
    QFETCH(int, expected);

    PhoneTable t;
    t.SetRowCount(3);
    for (int c = 0; c < rowA.size(); ++c)
        t.SetCellText(c, 1, rowA[c].toStdString());
    for (int c = 0; c < rowB.size(); ++c)
        t.SetCellText(c, 2, rowB[c].toStdString());
    t.SetColCount(colCount);

    const SortDirection direction = descending ? SortDirection::sdDescending : SortDirection::sdAscending;
    QCOMPARE(sign(dialdex::compareRows(t, 1, 2, sortColumn, direction)), expected);
    QCOMPARE(sign(dialdex::compareRows(t, 2, 1, sortColumn, direction)), -expected);
}

void TestSorting::sortRows_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("expected");

    const QStringList people{"Name|Town|Phone", "apple|X|1", "Zebra|Y|2", "|Z|3", "Bob|W|4"};
    QTest::newRow("ascending") << people << 0 << false
                               << QStringList{"Name|Town|Phone", "|Z|3", "Bob|W|4", "Zebra|Y|2", "apple|X|1"};
    QTest::newRow("descending") << people << 0 << true
                                << QStringList{"Name|Town|Phone", "apple|X|1", "Zebra|Y|2", "Bob|W|4", "|Z|3"};

    const QStringList smiths{"Name|Town|Phone", "Smith|Paris|1", "Smith|Berlin|2", "Adams|Rome|3"};
    QTest::newRow("ties by the next column")
        << smiths << 0 << false << QStringList{"Name|Town|Phone", "Adams|Rome|3", "Smith|Berlin|2", "Smith|Paris|1"};
    QTest::newRow("ties by the next column, descending")
        << smiths << 0 << true << QStringList{"Name|Town|Phone", "Smith|Paris|1", "Smith|Berlin|2", "Adams|Rome|3"};

    QTest::newRow("digits sort as text") << QStringList{"N", "9", "100", "10"} << 0 << false
                                         << QStringList{"N", "10", "100", "9"};

    // Equal keys end where the quicksort leaves them; the last column only tells the rows apart.
    QTest::newRow("equal keys in quicksort order") << QStringList{"Key|Id", "b|1", "a|2", "b|3", "a|4", "b|5"} << 0
                                                   << false << QStringList{"Key|Id", "a|4", "a|2", "b|5", "b|1", "b|3"};
    QTest::newRow("all equal, five rows") << QStringList{"Key|Id", "x|1", "x|2", "x|3", "x|4", "x|5"} << 0 << false
                                          << QStringList{"Key|Id", "x|4", "x|5", "x|3", "x|1", "x|2"};

    QTest::newRow("sort column beyond the count, two rows")
        << QStringList{"A|B", "b|1", "a|2"} << 2 << false << QStringList{"A|B", "a|2", "b|1"};
    QTest::newRow("sort column beyond the count, three rows")
        << QStringList{"A|B", "b|1", "a|2", "c|3"} << 5 << false << QStringList{"A|B", "c|3", "a|2", "b|1"};
    QTest::newRow("sort column beyond the count, four rows") << QStringList{"A|B", "b|1", "a|2", "c|3", "d|4"} << 2
                                                             << false << QStringList{"A|B", "c|3", "d|4", "b|1", "a|2"};

    QTest::newRow("one data row") << QStringList{"Name|Town", "b|a"} << 0 << false << QStringList{"Name|Town", "b|a"};
    QTest::newRow("no data row") << QStringList{"Name|Town"} << 0 << false << QStringList{"Name|Town"};
}

void TestSorting::sortRows() {
    QFETCH(QStringList, rows);
    QFETCH(int, sortColumn);
    QFETCH(bool, descending);
    QFETCH(QStringList, expected);

    PhoneTable t = tableFromRows(rows);
    const int32_t rowCount = t.RowCount();
    GridSortState state;
    state.SortColumn = static_cast<int16_t>(sortColumn);
    state.direction = descending ? SortDirection::sdDescending : SortDirection::sdAscending;
    SortRows(t, state);

    QCOMPARE(rowsOf(t), expected);
    QCOMPARE(t.RowCount(), rowCount);
}

void TestSorting::largeListIsOrderedPermutation() {
    std::mt19937 random(7);
    const char* towns[] = {"Paris", "paris", "Rome", "", "Berlin", "Bern"};
    PhoneTable t;
    t.SetColCount(4);
    const int32_t rows = 3001;
    t.SetRowCount(rows);
    t.SetCellText(0, 0, "Name");
    for (int32_t r = 1; r < rows; ++r) {
        t.SetCellText(0, r, std::string(1, static_cast<char>('A' + random() % 4)));
        t.SetCellText(1, r, towns[random() % 6]);
        t.SetCellText(2, r, std::to_string(random() % 10));
        t.SetCellText(3, r, std::to_string(r));
    }
    const QStringList before = rowsOf(t).mid(1);
    t.SelectCell(2, 1234);
    const std::string currentId = t.CellText(3, 1234);

    for (const auto direction : {SortDirection::sdAscending, SortDirection::sdDescending}) {
        GridSortState state;
        state.direction = direction;
        SortRows(t, state);
        for (int32_t r = 1; r + 1 < rows; ++r)
            QVERIFY2(dialdex::compareRows(t, r, r + 1, 0, direction) <= 0, qPrintable(QString::number(r)));
        QStringList after = rowsOf(t).mid(1);
        after.sort();
        QStringList expected = before;
        expected.sort();
        QCOMPARE(after, expected);
        QCOMPARE(t.CellText(0, 0), std::string("Name"));
        QCOMPARE(t.CellText(3, t.Current().row), currentId);
        QCOMPARE(t.Current().col, 2);
    }
}

void TestSorting::currentRecordStaysCurrent() {
    PhoneTable t = tableFromRows({"Name|Town|Phone", "apple|X|1", "Zebra|Y|2", "|Z|3", "Bob|W|4"});
    t.SetAnchorAndCurrent({0, 1}, {1, 2}); // a range ending on Zebra's row
    SortRows(t, GridSortState{});
    QCOMPARE(t.CellText(0, 3), std::string("Zebra"));
    QCOMPARE(t.Current(), (GridCoord{1, 3}));
    QCOMPARE(t.SelectionRect(), (GridRect{1, 3, 1, 3}));
}

void TestSorting::oneRedrawForTheWholeSort() {
    PhoneTable t = tableFromRows({"N", "d", "c", "b", "a", "e", "f"});
    CountingObserver observer;
    t.addObserver(&observer);
    SortRows(t, GridSortState{});
    QCOMPARE(columnOf(t, 0), (QStringList{"N", "a", "b", "c", "d", "e", "f"}));
    QCOMPARE(observer.structures, 1);
    QCOMPARE(observer.cells, 0);
    QCOMPARE(observer.selections, 0);
}

void TestSorting::titleClick_data() {
    QTest::addColumn<bool>("sortShow");
    QTest::addColumn<int>("dataRows");
    QTest::addColumn<int>("fixedCols");
    QTest::addColumn<int>("startColumn");
    QTest::addColumn<bool>("startDescending");
    QTest::addColumn<int>("clickCol");
    QTest::addColumn<int>("clickRow");
    QTest::addColumn<bool>("sorts");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("descending");

    QTest::newRow("same column flips to descending") << true << 2 << 0 << 1 << false << 1 << 0 << true << 1 << true;
    QTest::newRow("same column flips to ascending") << true << 2 << 0 << 1 << true << 1 << 0 << true << 1 << false;
    QTest::newRow("other column sorts ascending") << true << 2 << 0 << 0 << true << 2 << 0 << true << 2 << false;
    QTest::newRow("not the title row") << true << 2 << 0 << 0 << false << 1 << 1 << false << 0 << false;
    QTest::newRow("sort mark off") << false << 2 << 0 << 0 << false << 1 << 0 << false << 0 << false;
    QTest::newRow("one data row") << true << 1 << 0 << 0 << false << 1 << 0 << false << 0 << false;
    QTest::newRow("fixed column") << true << 2 << 1 << 1 << false << 0 << 0 << false << 1 << false;
    QTest::newRow("no cell") << true << 2 << 0 << 0 << false << -1 << -1 << false << 0 << false;
}

void TestSorting::titleClick() {
    QFETCH(bool, sortShow);
    QFETCH(int, dataRows);
    QFETCH(int, fixedCols);
    QFETCH(int, startColumn);
    QFETCH(bool, startDescending);
    QFETCH(int, clickCol);
    QFETCH(int, clickRow);
    QFETCH(bool, sorts);
    QFETCH(int, column);
    QFETCH(bool, descending);

    PhoneTable t;
    t.SetColCount(3);
    t.SetRowCount(1 + dataRows);
    t.SetFixedCols(fixedCols);
    GridSortState state;
    state.SortShow = sortShow;
    state.SortColumn = static_cast<int16_t>(startColumn);
    state.direction = startDescending ? SortDirection::sdDescending : SortDirection::sdAscending;

    QCOMPARE(dialdex::titleClick(state, t, clickCol, clickRow), sorts);
    QCOMPARE(int(state.SortColumn), column);
    QCOMPARE(state.direction == SortDirection::sdDescending, descending);
    QCOMPARE(state.SortShow, sortShow);
}

QTEST_APPLESS_MAIN(TestSorting)
#include "tst_Sorting.moc"
