#include "core/CellFinder.h"
#include "core/PhoneTable.h"
#include "support/TableRows.h"

#include <QtTest>

#include <optional>

using namespace dialdex;

namespace {

// Name column with Smith in row 3 and Smithers in row 7, as in the users' example.
PhoneTable smithList() {
    return tableFromRows({"Name|Town", "Adams|Rome", "Brown|Oslo", "Smith|Paris", "Jones|Bonn", "Miller|Lima",
                          "Baker|Kiev", "Smithers|Bern"});
}

QString where(const std::optional<GridCoord>& hit) {
    return hit ? QStringLiteral("%1,%2").arg(hit->col).arg(hit->row) : QStringLiteral("none");
}

} // namespace

class TestCellFinder : public QObject {
    Q_OBJECT

private slots:
    void cellMatches_data();
    void cellMatches();
    void continuesDownThenStopsAtTheEnd();
    void options_data();
    void options();
    void columnsBeforeRows();
    void fixedCellsAreSkipped_data();
    void fixedCellsAreSkipped();
    void nextAfterFailedSearch();
    void nextAfterListShrank();
};

void TestCellFinder::cellMatches_data() {
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QByteArray>("search");
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("matches");

    QTest::newRow("empty search matches nothing") << QByteArray("abc") << QByteArray() << 0 << false;
    QTest::newRow("empty search, empty cell") << QByteArray() << QByteArray() << 2 << false;
    QTest::newRow("substring without case") << QByteArray("John Smith") << QByteArray("SMI") << 0 << true;
    QTest::newRow("substring with case, wrong case") << QByteArray("John Smith") << QByteArray("smi") << 1 << false;
    QTest::newRow("substring with case") << QByteArray("John Smith") << QByteArray("Smi") << 1 << true;
    QTest::newRow("not contained") << QByteArray("Smith") << QByteArray("Smithers") << 0 << false;
    QTest::newRow("whole cell folds case") << QByteArray("Smith") << QByteArray("sMITH") << 2 << true;
    QTest::newRow("whole cell, word inside longer text")
        << QByteArray("John Smith") << QByteArray("smith") << 2 << false;
    QTest::newRow("whole cell with case, exact") << QByteArray("Smith") << QByteArray("Smith") << 3 << true;
    QTest::newRow("whole cell with case, other case") << QByteArray("Smith") << QByteArray("smith") << 3 << false;
    QTest::newRow("accented Latin-1 not folded") << QByteArray("\xe9t\xe9") << QByteArray("\xc9T\xc9") << 0 << false;
    QTest::newRow("accented UTF-8 not folded") << QByteArray("caf\xc3\xa9") << QByteArray("CAF\xc3\x89") << 0 << false;
    QTest::newRow("accented letters match themselves")
        << QByteArray("caf\xc3\xa9") << QByteArray("AF\xc3\xa9") << 0 << true;
    QTest::newRow("only a-z fold, not neighbours") << QByteArray("[") << QByteArray("{") << 0 << false;
    QTest::newRow("digits and signs exact") << QByteArray("+49 30 123") << QByteArray("30 1") << 0 << true;
}

void TestCellFinder::cellMatches() {
    QFETCH(QByteArray, cell);
    QFETCH(QByteArray, search);
    QFETCH(int, options);
    QFETCH(bool, matches);
    QCOMPARE(dialdex::cellMatches(cell.toStdString(), search.toStdString(), static_cast<uint8_t>(options)), matches);
}

void TestCellFinder::continuesDownThenStopsAtTheEnd() {
    const PhoneTable t = smithList();
    CellFinder finder;
    QCOMPARE(where(finder.FindFirstCell(t, "smi", 0)), QString("0,3"));
    QCOMPARE(where(finder.FindNextCell(t)), QString("0,7"));
    QCOMPARE(where(finder.FindNextCell(t)), QString("none"));
    // The caller starts over after running off the end.
    QCOMPARE(where(finder.FindFirstCell(t, "smi", 0)), QString("0,3"));
}

void TestCellFinder::options_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("options");
    QTest::addColumn<QStringList>("hits");

    QTest::newRow("whole word") << "smith" << int(FindWholeCell) << QStringList{"0,3"};
    QTest::newRow("whole word, match case, wrong case")
        << "smith" << int(FindWholeCell | FindMatchCase) << QStringList{};
    QTest::newRow("whole word, match case") << "Smith" << int(FindWholeCell | FindMatchCase) << QStringList{"0,3"};
    QTest::newRow("match case") << "Smith" << int(FindMatchCase) << QStringList{"0,3", "0,7"};
    QTest::newRow("match case, wrong case") << "SMITH" << int(FindMatchCase) << QStringList{};
    QTest::newRow("into the next column") << "r" << 0 << QStringList{"0,2", "0,5", "0,6", "0,7", "1,1", "1,3", "1,7"};
    QTest::newRow("titles are not searched") << "Name" << 0 << QStringList{};
}

void TestCellFinder::options() {
    QFETCH(QString, text);
    QFETCH(int, options);
    QFETCH(QStringList, hits);

    const PhoneTable t = smithList();
    CellFinder finder;
    QStringList found;
    for (auto hit = finder.FindFirstCell(t, text.toStdString(), static_cast<uint8_t>(options)); hit;
         hit = finder.FindNextCell(t))
        found << where(hit);
    QCOMPARE(found, hits);
}

void TestCellFinder::columnsBeforeRows() {
    const PhoneTable t = tableFromRows({"Name|Town", "Ann|Oslo", "Bea|Rome", "Cid|Bonn", "Dan|Lima", "Rome|Kiev"});
    CellFinder finder;
    QCOMPARE(where(finder.FindFirstCell(t, "rome", 0)), QString("0,5"));
    QCOMPARE(where(finder.FindNextCell(t)), QString("1,2"));
    QCOMPARE(where(finder.FindNextCell(t)), QString("none"));
}

void TestCellFinder::fixedCellsAreSkipped_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("hits");

    // Edit-mode layout: labels in row 0 and column 0, titles in row 1.
    QTest::newRow("column labels") << "3" << QStringList{};
    QTest::newRow("row labels") << "4" << QStringList{};
    QTest::newRow("titles are searched") << "town" << QStringList{"2,1"};
    QTest::newRow("titles and entries") << "o" << QStringList{"1,3", "2,1", "2,2", "2,3", "3,1"};
}

void TestCellFinder::fixedCellsAreSkipped() {
    QFETCH(QString, text);
    QFETCH(QStringList, hits);

    PhoneTable t = tableFromRows({"|1|2|3", "1|Name|Town|Phone", "2|Ann|Oslo|55", "3|Bob|Rome|66", "4|Cy|Bern|77"});
    t.SetFixedCols(1);
    CellFinder finder;
    QStringList found;
    for (auto hit = finder.FindFirstCell(t, text.toStdString(), 0); hit; hit = finder.FindNextCell(t))
        found << where(hit);
    QCOMPARE(found, hits);
}

void TestCellFinder::nextAfterFailedSearch() {
    PhoneTable t = smithList();
    CellFinder finder;
    QVERIFY(!finder.FindFirstCell(t, "Zorro", 0));
    QVERIFY(!finder.FindNextCell(t));
    QVERIFY(!finder.FindNextCell(t));
    // A failed scan keeps no position, so after an edit the next search covers the whole list.
    t.SetCellText(0, 2, "Zorro");
    QCOMPARE(where(finder.FindNextCell(t)), QString("0,2"));
}

void TestCellFinder::nextAfterListShrank() {
    PhoneTable t = smithList();
    CellFinder finder;
    QCOMPARE(where(finder.FindFirstCell(t, "o", 0)), QString("0,2")); // Brown
    t.SetRowCount(5);
    QCOMPARE(where(finder.FindNextCell(t)), QString("0,4")); // Jones
    QCOMPARE(where(finder.FindNextCell(t)), QString("1,1")); // Rome
    QCOMPARE(where(finder.FindNextCell(t)), QString("1,2")); // Oslo
    QCOMPARE(where(finder.FindNextCell(t)), QString("1,4")); // Bonn
    QCOMPARE(where(finder.FindNextCell(t)), QString("none"));
}

QTEST_APPLESS_MAIN(TestCellFinder)
#include "tst_CellFinder.moc"
