#include "core/MasterCopy.h"
#include "core/PhoneTable.h"
#include "support/core/CaseName.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace dialdex {
namespace {

using testsupport::CaseName;

PhoneTable numberedTable(int32_t rows) {
    PhoneTable table;
    table.SetColCount(3);
    table.SetRowCount(rows);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < 3; ++c)
            table.SetCellText(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
    return table;
}

struct UpdateCase {
    const char* name;
    std::function<void(PhoneTable&)> change;
};

class MasterCopyUpdate : public testing::TestWithParam<UpdateCase> {};

// Brought up to date after any change, a master copy holds what a fresh one holds, and keeps the rows it shares
// with the table shared.
TEST_P(MasterCopyUpdate, EqualsAFreshCopyAndSharesTheTablesRows) {
    PhoneTable table = numberedTable(100);
    MasterCopy kept(table);
    GetParam().change(table);
    kept.update(table);
    const MasterCopy fresh(table);
    ASSERT_TRUE(kept == fresh);
    ASSERT_EQ(kept.rows().size(), static_cast<size_t>(table.RowCount()));
    for (int32_t r = 0; r < table.RowCount(); ++r)
        for (int32_t c = 0; c < 4; ++c)
            ASSERT_EQ(kept.rows()[static_cast<size_t>(r)][static_cast<size_t>(c)],
                      c < table.ColCount() ? table.CellText(c, r) : CellView())
                << "cell " << c << "," << r;
    if (table.RowCells(0).blockStart() != 0 || table.mayHoldCellsBeyondCols())
        return;
    for (int32_t r = 0; r < table.RowCount(); ++r)
        EXPECT_TRUE(kept.rows()[static_cast<size_t>(r)].sameAs(table.RowCells(r).block())) << "row " << r;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MasterCopyUpdate,
    testing::Values(UpdateCase{"Nothing", [](PhoneTable&) {}},
                    UpdateCase{"OneCellEdited", [](PhoneTable& t) { t.SetCellText(1, 50, "new"); }},
                    UpdateCase{"RowsInserted", [](PhoneTable& t) { t.InsertRows(40, 3); }},
                    UpdateCase{"OneRowRemoved", [](PhoneTable& t) { t.RemoveRows(50); }},
                    // More rows gone in one place than the copy looks ahead over.
                    UpdateCase{"ManyRowsRemoved", [](PhoneTable& t) { t.RemoveRows(10, 40); }},
                    UpdateCase{"RowMovedFarUp", [](PhoneTable& t) { t.MoveRow(90, 5); }},
                    UpdateCase{"RowsExchanged", [](PhoneTable& t) { t.ExchangeRows(3, 97); }},
                    UpdateCase{"ColumnInserted", [](PhoneTable& t) { t.InsertCol(1); }},
                    UpdateCase{"ColumnRemoved", [](PhoneTable& t) { t.RemoveCol(0); }},
                    UpdateCase{"FewerColumns", [](PhoneTable& t) { t.SetColCount(2); }},
                    UpdateCase{"CellBeyondTheColumns", [](PhoneTable& t) { t.SetCellText(5, 7, "beyond"); }},
                    UpdateCase{"FewerRows", [](PhoneTable& t) { t.SetRowCount(30); }},
                    UpdateCase{"NumberingColumn",
                               [](PhoneTable& t) {
                                   t.InsertRows(0);
                                   t.insertNumberingCol();
                               }}),
    CaseName());

} // namespace
} // namespace dialdex
