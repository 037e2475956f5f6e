#include "core/DialdexError.h"
#include "core/PhoneTable.h"
#include "widgets/TableHistory.h"

#include <QUndoStack>
#include <QtTest>

#include <stdexcept>
#include <string>

using namespace dialdex;

namespace {

PhoneTable listOf(int rows) {
    PhoneTable table;
    table.SetColCount(3);
    table.SetRowCount(rows);
    for (int r = 0; r < rows; ++r)
        table.SetCellText(0, r, "Entry " + std::to_string(r));
    return table;
}

// A step that puts a text of 200 bytes into each of the row's three cells.
void fillRow(TableHistory& history, PhoneTable& table, int row, char letter) {
    history.record(QStringLiteral("Paste"), [&] {
        for (int c = 0; c < 3; ++c)
            table.SetCellText(c, row, std::string(200, letter));
    });
}

} // namespace

class TestTableHistory : public QObject {
    Q_OBJECT

private slots:
    void theOldestStepsGoBeyondTheMemoryLimit();
    void aChangeOutsideAStepClearsTheHistory();
    void aStepThatFailsPartWayIsKeptAsFarAsItWent();
};

void TestTableHistory::theOldestStepsGoBeyondTheMemoryLimit() {
    PhoneTable table = listOf(200);
    const size_t limit = 64 << 10;
    TableHistory history(
        table, [] { return TableFrame{}; }, nullptr, limit);
    history.setFollowing(true);
    fillRow(history, table, 1, 'a');
    history.stack().setClean();
    for (int row = 2; row < 200; ++row) {
        fillRow(history, table, row, 'b');
        QVERIFY2(history.memoryBytes() <= limit, qPrintable(QString::number(history.memoryBytes())));
    }
    const int kept = history.stack().count();
    QVERIFY(kept > 10 && kept < 198);
    QCOMPARE(history.index(), kept);
    // The clean point went with the oldest steps: no state of the history is the saved one now.
    for (int i = kept; i >= 0; --i) {
        history.undoTo(i);
        QVERIFY(!history.stack().isClean());
    }
    // Undone as far as it goes: the steps kept are taken back, the older ones stay made.
    QCOMPARE(QString::fromStdString(std::string(table.CellText(0, 199 - kept))), QString(200, 'b'));
    QCOMPARE(QString::fromStdString(std::string(table.CellText(0, 200 - kept))),
             QString::fromStdString("Entry " + std::to_string(200 - kept)));
    while (history.stack().canRedo())
        history.redo();
    QCOMPARE(QString::fromStdString(std::string(table.CellText(2, 199))), QString(200, 'b'));
}

void TestTableHistory::aChangeOutsideAStepClearsTheHistory() {
    PhoneTable table = listOf(5);
    TableHistory history(table, [] { return TableFrame{}; });
    history.setFollowing(true);
    fillRow(history, table, 1, 'a');
    // Shown another way, the list changes under no step and the steps stay.
    history.untracked([&] { table.SetCellText(0, 2, "view"); });
    QCOMPARE(history.stack().count(), 1);
    // Not followed, a change leaves the history alone.
    history.setFollowing(false);
    table.SetCellText(0, 3, "view");
    QCOMPARE(history.stack().count(), 1);
    history.setFollowing(true);
    table.SetCellText(0, 3, "lost");
    QCOMPARE(history.stack().count(), 0);
}

void TestTableHistory::aStepThatFailsPartWayIsKeptAsFarAsItWent() {
    PhoneTable table = listOf(5);
    TableHistory history(table, [] { return TableFrame{}; });
    history.setFollowing(true);
    QVERIFY_THROWS_EXCEPTION(DialdexError, history.record(QStringLiteral("Paste"), [&] {
        table.SetCellText(1, 1, "made");
        table.SetCellText(-1, 1, "fails");
    }));
    QCOMPARE(history.stack().undoText(), QStringLiteral("Paste"));
    history.undo();
    QVERIFY(table.CellText(1, 1).empty());
}

QTEST_MAIN(TestTableHistory)
#include "tst_TableHistory.moc"
