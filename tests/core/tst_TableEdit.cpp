#include "core/ClipboardText.h"
#include "core/ContactFile.h"
#include "core/ContactImport.h"
#include "core/PhoneTable.h"
#include "core/Sorting.h"
#include "core/TableEdit.h"
#include "support/core/CaseName.h"
#include "support/core/TableRows.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace dialdex;
using testsupport::CaseName;
using testsupport::rowsOf;
using testsupport::tableFromRows;

namespace {

// A list as edit mode shows it: the numbering row and column fixed, the titles in row 1.
PhoneTable editModeTable(const std::vector<std::string>& rows) {
    PhoneTable table = tableFromRows(rows);
    table.SetFixedCols(1);
    return table;
}

const std::vector<std::string> editRows{"|1|2|3", "1|Name|Town|Phone", "2|Ada|London|555 1", "3|Bob|Paris|555 2",
                                        "4|Cid|Rome|555 3"};

struct TableState {
    std::vector<std::string> rows;
    int32_t fixedRows;
    int32_t fixedCols;
    GridCoord anchor;
    GridCoord current;

    explicit TableState(const PhoneTable& t)
        : rows(rowsOf(t)), fixedRows(t.FixedRows()), fixedCols(t.FixedCols()), anchor(t.Anchor()),
          current(t.Current()) {}
    bool operator==(const TableState& o) const {
        return rows == o.rows && fixedRows == o.fixedRows && fixedCols == o.fixedCols && anchor == o.anchor &&
               current == o.current;
    }
};

std::ostream& operator<<(std::ostream& out, const TableState& s) {
    out << "fixed " << s.fixedRows << "/" << s.fixedCols << ", selection (" << s.anchor.col << "," << s.anchor.row
        << ")-(" << s.current.col << "," << s.current.row << "):";
    for (const std::string& row : s.rows)
        out << " [" << row << "]";
    return out;
}

struct StepCase {
    const char* name;
    std::vector<std::string> rows;
    std::function<void(PhoneTable&)> change;
    std::vector<std::string> after;
    // The list in edit mode's frame (the numbering row and column before it), or outside it.
    bool editMode = true;
};

const StepCase StepCases[] = {
    {"cell commit",
     editRows,
     [](PhoneTable& t) { t.SetCellText(2, 3, "Lyon"); },
     {"|1|2|3", "1|Name|Town|Phone", "2|Ada|London|555 1", "3|Bob|Lyon|555 2", "4|Cid|Rome|555 3"}},
    {"insert row with its label",
     editRows,
     [](PhoneTable& t) {
         t.InsertRows(3);
         t.SetCellText(0, 3, "2.50");
     },
     {"|1|2|3", "1|Name|Town|Phone", "2|Ada|London|555 1", "2.50|||", "3|Bob|Paris|555 2", "4|Cid|Rome|555 3"}},
    {"delete row",
     editRows,
     [](PhoneTable& t) { t.RemoveRows(3); },
     {"|1|2|3", "1|Name|Town|Phone", "2|Ada|London|555 1", "4|Cid|Rome|555 3"}},
    {"insert column with title and label",
     editRows,
     [](PhoneTable& t) {
         t.InsertCol(2);
         t.SetCellText(2, 1, "New Column");
         t.SetCellText(2, 0, "1.50");
     },
     {"|1|1.50|2|3", "1|Name|New Column|Town|Phone", "2|Ada||London|555 1", "3|Bob||Paris|555 2", "4|Cid||Rome|555 3"}},
    {"delete column",
     editRows,
     [](PhoneTable& t) { t.RemoveCol(2); },
     {"|1|3", "1|Name|Phone", "2|Ada|555 1", "3|Bob|555 2", "4|Cid|555 3"}},
    {"move row",
     editRows,
     [](PhoneTable& t) { t.MoveRow(2, 4); },
     {"|1|2|3", "1|Name|Town|Phone", "3|Bob|Paris|555 2", "4|Cid|Rome|555 3", "2|Ada|London|555 1"}},
    {"move column",
     editRows,
     [](PhoneTable& t) { t.MoveCol(3, 1); },
     {"|3|1|2", "1|Phone|Name|Town", "2|555 1|Ada|London", "3|555 2|Bob|Paris", "4|555 3|Cid|Rome"}},
    {"paste that grows the table right and down",
     editRows,
     [](PhoneTable& t) {
         pasteText(t, {3, 4}, "x\ty\r\nz");
     },
     {"|1|2|3|", "1|Name|Town|Phone|", "2|Ada|London|555 1|", "3|Bob|Paris|555 2|", "4|Cid|Rome|x|y", "|||z|"}},
    {"paste of a row after inserting it",
     editRows,
     [](PhoneTable& t) {
         const PhoneTable::UpdateHold hold(t);
         t.InsertRows(2);
         t.SetCellText(0, 2, "1.50");
         pasteText(t, {1, 2}, "Dan\tOslo\t555 4");
     },
     {"|1|2|3", "1|Name|Town|Phone", "1.50|Dan|Oslo|555 4", "2|Ada|London|555 1", "3|Bob|Paris|555 2",
      "4|Cid|Rome|555 3"}},
    {"cut",
     editRows,
     [](PhoneTable& t) {
         clearSelection(t, {1, 2, 2, 3});
     },
     {"|1|2|3", "1|Name|Town|Phone", "2|||555 1", "3|||555 2", "4|Cid|Rome|555 3"}},
    {"sort that moves rows",
     {"Name|Town", "Cid|Rome", "Ada|London", "Bob|Paris"},
     [](PhoneTable& t) {
         SortRows(t, GridSortState{0, SortDirection::sdAscending, true});
     },
     {"Name|Town", "Ada|London", "Bob|Paris", "Cid|Rome"},
     false},
    {"exchange of two rows while an update is held",
     editRows,
     [](PhoneTable& t) {
         const PhoneTable::UpdateHold hold(t);
         t.ExchangeRows(2, 4);
     },
     {"|1|2|3", "1|Name|Town|Phone", "4|Cid|Rome|555 3", "3|Bob|Paris|555 2", "2|Ada|London|555 1"}},
    {"a row of texts set at once",
     editRows,
     [](PhoneTable& t) {
         t.setRowTexts(4, {"4", "Dora"});
     },
     {"|1|2|3", "1|Name|Town|Phone", "2|Ada|London|555 1", "3|Bob|Paris|555 2", "4|Dora|Rome|555 3"}},
    {"the only data column deleted",
     {"|1", "1|Name", "2|Ada", "3|Bob"},
     [](PhoneTable& t) { t.RemoveCol(1); },
     {"", "1", "2", "3"}},
    {"the titles deleted as the last row", {"|1|2", "1|Name|Phone"}, [](PhoneTable& t) { t.RemoveRows(1); }, {"|1|2"}},
    {"fewer columns, then more again",
     editRows,
     [](PhoneTable& t) {
         t.SetColCount(2);
         t.SetColCount(3);
     },
     {"|1|2", "1|Name|Town", "2|Ada|London", "3|Bob|Paris", "4|Cid|Rome"}},
};

class Steps : public testing::TestWithParam<StepCase> {};

// Each step is recorded from the table's notices, taken back to the table exactly as it was (selection included),
// made again to the table exactly as the change left it, and taken back once more.
TEST_P(Steps, AreTakenBackAndMadeAgain) {
    const StepCase& c = GetParam();
    PhoneTable table = c.editMode ? editModeTable(c.rows) : tableFromRows(c.rows);
    table.SelectCell(2, 3);
    const TableState before(table);
    TableEditRecorder recorder(table);
    const TableFrame frame = c.editMode ? TableFrame{1, 1} : TableFrame{};
    recorder.begin(frame);
    c.change(table);
    const TableEdit edit = recorder.finish();
    const TableState after(table);
    ASSERT_EQ(after.rows, c.after);
    ASSERT_FALSE(edit.empty());

    edit.undo(table, frame);
    EXPECT_EQ(TableState(table), before);
    edit.redo(table, frame);
    EXPECT_EQ(TableState(table), after);
    edit.undo(table, frame);
    EXPECT_EQ(TableState(table), before);
}

INSTANTIATE_TEST_SUITE_P(TableEdit, Steps, testing::ValuesIn(StepCases), CaseName());

// Edit mode's numbering row and column put before the list, and taken away again, as the window does.
void addNumbering(PhoneTable& t) {
    const PhoneTable::UpdateHold hold(t);
    t.SetFixedRows(0);
    t.InsertRows(0);
    t.InsertCol(0);
    for (int32_t r = 1; r < t.RowCount(); ++r)
        t.SetCellText(0, r, std::to_string(r));
    for (int32_t c = 1; c < t.ColCount(); ++c)
        t.SetCellText(c, 0, std::to_string(c));
    t.SetFixedRows(1);
    t.SetFixedCols(1);
}

void removeNumbering(PhoneTable& t) {
    const PhoneTable::UpdateHold hold(t);
    t.SetFixedRows(0);
    t.SetFixedCols(0);
    t.RemoveRows(0);
    t.RemoveCol(0);
    t.SetFixedRows(1);
}

TEST(TableEdit, ASortMadeOutsideEditModeIsTakenBackInIt) {
    PhoneTable table = tableFromRows({"Name|Town", "Cid|Rome", "Ada|London", "Bob|Paris"});
    TableEditRecorder recorder(table);
    recorder.begin(TableFrame{});
    SortRows(table, GridSortState{0, SortDirection::sdAscending, true});
    const TableEdit sort = recorder.finish();
    addNumbering(table);
    ASSERT_EQ(rowsOf(table),
              (std::vector<std::string>{"|1|2", "1|Name|Town", "2|Ada|London", "3|Bob|Paris", "4|Cid|Rome"}));
    sort.undo(table, TableFrame{1, 1});
    EXPECT_EQ(rowsOf(table),
              (std::vector<std::string>{"|1|2", "1|Name|Town", "4|Cid|Rome", "2|Ada|London", "3|Bob|Paris"}));
    sort.redo(table, TableFrame{1, 1});
    EXPECT_EQ(rowsOf(table)[2], "2|Ada|London");
}

TEST(TableEdit, ADeleteMadeInEditModeIsTakenBackOutsideIt) {
    PhoneTable table = editModeTable(editRows);
    TableEditRecorder recorder(table);
    recorder.begin(TableFrame{1, 1});
    table.RemoveRows(3);
    const TableEdit remove = recorder.finish();
    removeNumbering(table);
    remove.undo(table, TableFrame{});
    EXPECT_EQ(rowsOf(table),
              (std::vector<std::string>{"Name|Town|Phone", "Ada|London|555 1", "Bob|Paris|555 2", "Cid|Rome|555 3"}));
    addNumbering(table);
    remove.redo(table, TableFrame{1, 1});
    EXPECT_EQ(rowsOf(table),
              (std::vector<std::string>{"|1|2|3", "1|Name|Town|Phone", "2|Ada|London|555 1", "4|Cid|Rome|555 3"}));
}

TEST(TableEdit, AnImportIsTakenBackByItsPlan) {
    PhoneTable table = editModeTable(editRows);
    const std::vector<std::string> before = rowsOf(table);
    const ContactList source = readContactText("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Dan\r\nTEL:555 4\r\n"
                                               "ADR:;;;Oslo;;;\r\nEND:VCARD\r\n",
                                               "File x");
    const TableFrame frame{1, 1};
    auto plan = std::make_shared<const ImportPlan>(
        planImport(table, frame, 2, source, defaultChoice(source, listTitles(table, frame), 2)));
    TableEditRecorder recorder(table);
    recorder.begin(frame);
    recorder.applyImport(plan);
    table.SetCellText(0, plan->firstRow, "5");
    const TableEdit import = recorder.finish();
    const std::vector<std::string> after = rowsOf(table);
    ASSERT_EQ(after.back(), "5|Dan|Oslo|555 4");
    import.undo(table, frame);
    EXPECT_EQ(rowsOf(table), before);
    import.redo(table, frame);
    EXPECT_EQ(rowsOf(table), after);
}

TEST(TableEdit, ChangesOutsideAStepAreReportedWhileWatching) {
    PhoneTable table = editModeTable(editRows);
    TableEditRecorder recorder(table);
    int reported = 0;
    recorder.setUnrecordedHandler([&] { ++reported; });
    table.SetCellText(1, 2, "Ann");
    EXPECT_EQ(reported, 0);
    recorder.setWatching(true);
    recorder.begin(TableFrame{1, 1});
    table.SetCellText(1, 2, "Amy");
    EXPECT_FALSE(recorder.finish().empty());
    EXPECT_EQ(reported, 0);
    table.RemoveRows(2);
    EXPECT_GT(reported, 0);
}

// A step keeps what it changed: a deleted row's texts, a sort's new order; never the list.
TEST(TableEdit, AStepKeepsOnlyWhatItChanged) {
    std::vector<std::string> rows{"|1|2|3", "1|Name|Town|Phone"};
    for (int i = 0; i < 100000; ++i)
        rows.push_back(std::to_string(i + 2) + "|Entry " + std::to_string(99999 - i) + "|Town|555 " +
                       std::to_string(i));
    PhoneTable table = editModeTable(rows);
    TableEditRecorder recorder(table);
    recorder.begin(TableFrame{1, 1});
    table.RemoveRows(500);
    EXPECT_LT(recorder.finish().memoryBytes(), 1000u);
    recorder.begin(TableFrame{1, 1});
    table.SetCellText(1, 7, "Someone else");
    EXPECT_LT(recorder.finish().memoryBytes(), 1000u);
    recorder.begin(TableFrame{1, 1});
    SortRows(table, GridSortState{1, SortDirection::sdAscending, true});
    EXPECT_LT(recorder.finish().memoryBytes(), 4 * table.RowCount() + 1000u);
}

} // namespace
