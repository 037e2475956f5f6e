// The master copy of the full list, the tab views built from it and the Phone Column choices.
#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "core/TabNames.h"
#include "widgets/DialogService.h"
#include "widgets/GridView.h"
#include "widgets/TabStrip.h"

#include <QToolButton>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

using dialdex::PhoneTable;
using dialdex::TableRow;

void TForm1::SaveGrid() {
    PhoneTable& grid = DataGrid->table();
    grid.SetTag(grid.RowCount());
    // The master list shares the grid's rows: nothing is copied until one side changes a row.
    MasterList = dialdex::MasterCopy(grid);
}

void TForm1::RefreshTabs() {
    const PhoneTable& grid = DataGrid->table();
    TabSet->SetTag(dialdex::tabColumnOf(grid));
    TabSet->SetTabs(dialdex::tabNames(grid, TabSet->Tag()));
    TabSet->SetTabIndex(0);
}

void TForm1::RefreshPhoneCol(const std::string& title) {
    const PhoneTable& grid = DataGrid->table();
    ModemDlg->ClearPhoneColumns();
    int selected = -1;
    for (int32_t c = 0; c < grid.ColCount(); ++c) {
        ModemDlg->AddPhoneColumn(grid.CellText(c, 0));
        if (grid.CellText(c, 0) == title)
            selected = c;
    }
    ModemDlg->SelectPhoneColumn(selected);
}

void TForm1::TabSetChange(int NewTab, bool& AllowChange) {
    if (EditBtn->isChecked() && NewTab != 0)
        AllowChange = false;
    if (MasterList.empty())
        AllowChange = false;
    if (NewTab == TabSet->TabIndex())
        AllowChange = false;
    if (!AllowChange)
        return;

    PhoneTable& grid = DataGrid->table();
    {
        const PhoneTable::UpdateHold hold(grid);
        if (MasterList.colCount() == grid.ColCount())
            showMasterRows(NewTab);
        else
            showMasterTexts(NewTab);
    }
    // The new view starts at its first row, not where the last one was scrolled to.
    DataGrid->scrollToFirstRow();
    if (SortActive)
        DataGrid->SortRows();
    FormResize();
}

// The view of a tab when the master list has the grid's columns, as whole rows shared with the master list.
void TForm1::showMasterRows(int NewTab) {
    PhoneTable& grid = DataGrid->table();
    const std::vector<TableRow>& rows = MasterList.rows();
    if (NewTab == 0) {
        grid.SetRowCount(grid.Tag());
        const auto shown = static_cast<size_t>(grid.RowCount());
        grid.assignRows(0, rows.data(), std::min(shown, rows.size()));
        // Rows the master list does not have are emptied, as their texts would be read past its end.
        if (shown > rows.size()) {
            const std::vector<TableRow> none(shown - rows.size());
            grid.assignRows(static_cast<int32_t>(rows.size()), none.data(), none.size());
        }
        return;
    }
    grid.ClearCells();
    const std::string& name = TabSet->Tabs()[static_cast<size_t>(NewTab)];
    const auto tabColumn = static_cast<size_t>(TabSet->Tag());
    std::vector<TableRow> view{rows.front()};
    for (size_t r = 1; r < rows.size(); ++r)
        if (rows[r][tabColumn] == name)
            view.push_back(rows[r]);
    grid.assignRows(0, view.data(), view.size());
    grid.SetRowCount(static_cast<int32_t>(view.size()));
}

// The same, text by text, for a grid whose column count has changed since the last SaveGrid (the clipboard keys
// can widen it): the texts are then read at their places in the master list as it is laid out.
void TForm1::showMasterTexts(int NewTab) {
    PhoneTable& grid = DataGrid->table();
    const auto cols = static_cast<size_t>(grid.ColCount());
    const auto entries = MasterList.size();
    if (NewTab == 0) {
        grid.SetRowCount(grid.Tag());
        size_t k = 0;
        for (int32_t r = 0; r < grid.RowCount(); ++r)
            for (int32_t c = 0; c < grid.ColCount(); ++c, ++k)
                grid.SetCellText(c, r, k < entries ? MasterList[k] : std::string_view());
        return;
    }
    grid.ClearCells();
    for (int32_t c = 0; c < grid.ColCount(); ++c)
        grid.SetCellText(c, 0,
                         static_cast<size_t>(c) < entries ? MasterList[static_cast<size_t>(c)] : std::string_view());
    const std::string& name = TabSet->Tabs()[static_cast<size_t>(NewTab)];
    const auto tabColumn = static_cast<size_t>(TabSet->Tag());
    size_t k = cols;
    int32_t j = 1;
    while (k < entries) {
        if (k + tabColumn < entries && MasterList[k + tabColumn] == name) {
            for (int32_t c = 0; c < grid.ColCount(); ++c, ++k)
                grid.SetCellText(c, j, k < entries ? MasterList[k] : std::string_view());
            ++j;
        } else {
            k += cols;
        }
    }
    grid.SetRowCount(j);
}

void TForm1::TabsClick() {
    showMessage(QStringLiteral("Information"),
                QStringLiteral("To add Tabs create a Tab column in edit mode and enter the Tab names"),
                MessageIcon::Information);
}
