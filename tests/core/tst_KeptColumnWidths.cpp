#include "core/ColumnFitting.h"
#include "core/KeptColumnWidths.h"
#include "core/PhoneTable.h"
#include "core/Sorting.h"
#include "core/TableEdit.h"
#include "support/core/TableRows.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace dialdex;

namespace {

// Letters of two widths with bounds that are exact, so that most texts go unmeasured, as with a real font; every
// measuring is counted. With slack (in 64ths of a pixel) each letter's bound is that much above its advance, so that
// a text's bound is above its width, as where a font's kerning and hinting make bounds loose.
class CountingMeasure {
public:
    explicit CountingMeasure(int32_t slack = 0) {
        m_bounds.first.fill(-1);
        for (unsigned c = 0x20; c < 0x7F; ++c) {
            m_bounds.first[c] = advance(c) + slack;
            for (unsigned before = 0x20; before < 0x7F; ++before)
                m_bounds.next[before * 128 + c] = advance(c) + slack;
        }
    }
    TextMeasure measure() {
        TextMeasure result;
        result.ascii = &m_bounds;
        result.width = [this](std::string_view text) {
            ++measured;
            int64_t sum = 0;
            for (const char c : text)
                sum += advance(static_cast<unsigned char>(c));
            return static_cast<int>(sum / 64);
        };
        return result;
    }
    int measured = 0;

private:
    static int32_t advance(unsigned c) { return c == 'W' ? 13 * 64 : 5 * 64; }
    AsciiWidthBounds m_bounds;
};

std::vector<int> measuredAgain(const PhoneTable& table) {
    CountingMeasure fresh;
    return measureColumnWidths(table, fresh.measure());
}

std::string randomText(std::mt19937& random) {
    std::string text(random() % 12, 'a');
    for (char& c : text)
        c = random() % 5 == 0 ? 'W' : 'a';
    return text;
}

} // namespace

// Whatever changes the table goes through, the kept widths are those of measuring every text again.
TEST(KeptColumnWidths, EqualMeasuringEveryTextAfterEveryChange) {
    std::mt19937 random(7);
    PhoneTable table = testsupport::tableFromRows({"Name|Town|Tab", "Ann|Rome|W", "Bo|Oslo|H"});
    KeptColumnWidths kept(table);
    CountingMeasure measure;
    kept.setMeasure(measure.measure());
    int32_t lastRow = 1;
    const std::vector<std::function<void()>> changes = {
        [&] { table.SetCellText(random() % 4, random() % (table.RowCount() + 1), randomText(random)); },
        // A text put in and soon taken out again, as an inserted row that is deleted.
        [&] {
            lastRow = 1 + static_cast<int32_t>(random() % table.RowCount());
            table.InsertRows(lastRow);
            table.SetCellText(random() % 3, lastRow, randomText(random) + randomText(random));
        },
        [&] { table.RemoveRows(lastRow); },
        [&] { table.SetCellText(random() % 3, random() % table.RowCount(), ""); },
        [&] { table.InsertRows(1 + random() % table.RowCount(), 1 + random() % 3); },
        [&] { table.RemoveRows(1 + random() % table.RowCount()); },
        [&] { table.InsertCol(random() % (table.ColCount() + 1)); },
        [&] { table.RemoveCol(random() % table.ColCount()); },
        [&] { table.MoveRow(random() % table.RowCount(), random() % table.RowCount()); },
        [&] { table.MoveCol(random() % table.ColCount(), random() % table.ColCount()); },
        [&] { table.SetRowCount(1 + random() % 40); },
        [&] { table.SetColCount(1 + random() % 6); },
        [&] { table.ExchangeRows(random() % table.RowCount(), random() % table.RowCount()); },
        [&] {
            const std::string a = randomText(random), b = randomText(random);
            table.setRowTexts(random() % table.RowCount(), {a, b});
        },
        [&] {
            const std::vector<std::string> texts = {randomText(random), randomText(random), "", randomText(random)};
            table.InsertCol(random() % (table.ColCount() + 1), texts);
        },
        // Edit mode's numbering, kept apart from the rows' cells, measured as the column it reads as.
        [&] { table.insertNumberingCol(); },
        [&] {
            const PhoneTable::UpdateHold hold(table);
            table.SetCellText(0, 1, randomText(random));
            table.InsertRows(1);
            table.ExchangeRows(random() % table.RowCount(), random() % table.RowCount());
            table.RemoveCol(random() % table.ColCount());
        },
        [&] {
            GridSortState sort;
            sort.SortColumn = static_cast<int16_t>(random() % 3);
            SortRows(table, sort);
        },
        [&] {
            table.SetFixedRows(static_cast<int32_t>(random() % table.RowCount()));
            table.SetFixedCols(static_cast<int32_t>(random() % table.ColCount()));
        },
        [&] {
            // The rows shown again, as a view is rebuilt, one of them changed.
            std::vector<TableRow> rows;
            for (int32_t r = 0; r < table.RowCount(); ++r)
                rows.push_back(table.RowCells(r));
            const std::string text = randomText(random);
            const std::string_view texts[] = {text, "x"};
            rows[random() % rows.size()] = TableRow(texts, 2);
            table.assignRows(0, rows.data(), rows.size());
        },
    };
    for (int step = 0; step < 3000; ++step) {
        changes[random() % changes.size()]();
        // Now and then, as a run of changes between two fittings.
        if (random() % 3 == 0) {
            ASSERT_EQ(kept.widths(), measuredAgain(table)) << "after step " << step;
        }
    }
}

// A fitting after a row is inserted, filled or deleted in a long list measures a handful of texts; a new measure
// (another font) measures the list again.
TEST(KeptColumnWidths, AChangeCostsWhatItTouched) {
    std::vector<std::string> rows = {"Name|Town|Phone"};
    for (int r = 0; r < 5000; ++r)
        rows.push_back("Person " + std::to_string(r) + "|Town " + std::to_string(r % 50) + "|555 " +
                       std::to_string(1000 + r));
    rows.push_back("The widest name of all|Rome|1");
    PhoneTable table = testsupport::tableFromRows(rows);
    KeptColumnWidths kept(table);
    CountingMeasure measure;
    kept.setMeasure(measure.measure());
    const std::vector<int> widths = kept.widths();
    EXPECT_EQ(widths, measuredAgain(table));

    const auto measuredBy = [&](const std::function<void()>& change) {
        measure.measured = 0;
        change();
        EXPECT_EQ(kept.widths(), measuredAgain(table));
        return measure.measured;
    };
    EXPECT_EQ(measuredBy([&] { table.InsertRows(2500); }), 0);
    EXPECT_LE(measuredBy([&] { table.SetCellText(1, 2500, "A town wider than any other"); }), 1);
    EXPECT_LE(measuredBy([&] { table.RemoveRows(100); }), 3);
    // A row inserted with a new widest name and deleted again: the widest before it is still known.
    EXPECT_LE(measuredBy([&] {
                  table.InsertRows(10);
                  table.SetCellText(0, 10, "A name wider than the widest name of all");
              }),
              1);
    EXPECT_LE(measuredBy([&] { table.RemoveRows(10); }), 3);
    EXPECT_LE(measuredBy([&] { table.InsertCol(2); }), 0);
    EXPECT_LE(measuredBy([&] { table.RemoveCol(2); }), 0);
    // The widest cell of its column deleted: that column alone is measured again.
    EXPECT_LT(measuredBy([&] { table.RemoveRows(table.RowCount() - 1); }), 5000);
    // Sorting, fixed rows and columns, and a view given back the rows it already shows change no column's texts.
    EXPECT_EQ(measuredBy([&] { SortRows(table, GridSortState()); }), 0);
    EXPECT_EQ(measuredBy([&] {
                  table.SetFixedCols(1);
                  table.SetFixedCols(0);
              }),
              0);
    std::vector<TableRow> shown;
    for (int32_t r = 0; r < table.RowCount(); ++r)
        shown.push_back(table.RowCells(r));
    EXPECT_EQ(measuredBy([&] { table.assignRows(0, shown.data(), shown.size()); }), 0);
    kept.setMeasure(measure.measure());
    EXPECT_GT(measuredBy([] {}), 0);
}

// A row deleted and put back again and again, as undo and redo do, costs no measuring of its columns while another
// text as wide as the widest stays, even where loose bounds would have every text measured.
TEST(KeptColumnWidths, ARowDeletedAndPutBackKeepsItsColumnsKnown) {
    std::vector<std::string> rows = {"Name|Phone"};
    for (int r = 0; r < 2000; ++r)
        rows.push_back("Person " + std::to_string(r) + "|555 " + std::to_string(1000 + r));
    rows.insert(rows.begin() + 500, "Ada|555 99999");
    rows.insert(rows.begin() + 1000, "Bob|555 99999");
    PhoneTable table = testsupport::tableFromRows(rows);
    KeptColumnWidths kept(table);
    CountingMeasure measure(64);
    kept.setMeasure(measure.measure());
    kept.widths();
    TableEditRecorder recorder(table);
    recorder.begin(TableFrame());
    table.RemoveRows(1000);
    const TableEdit deleted = recorder.finish();
    EXPECT_EQ(kept.widths(), measuredAgain(table));
    for (int i = 0; i < 5; ++i) {
        measure.measured = 0;
        deleted.undo(table, TableFrame());
        EXPECT_EQ(kept.widths(), measuredAgain(table));
        deleted.redo(table, TableFrame());
        EXPECT_EQ(kept.widths(), measuredAgain(table));
        EXPECT_LE(measure.measured, 4) << "undo and redo " << i;
    }
}
