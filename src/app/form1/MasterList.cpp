// The master copy of the full list, the tab views built from it and the Phone Column choices.
#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "core/AsciiCase.h"
#include "widgets/DialogService.h"
#include "widgets/GridView.h"
#include "widgets/TabStrip.h"

#include <QToolButton>

using dialdex::PhoneTable;

void TForm1::SaveGrid() {
    PhoneTable& grid = DataGrid->table();
    grid.SetTag(grid.RowCount());
    MasterList.clear();
    MasterList.reserve(static_cast<size_t>(grid.RowCount()) * static_cast<size_t>(grid.ColCount()));
    for (int32_t r = 0; r < grid.RowCount(); ++r)
        for (int32_t c = 0; c < grid.ColCount(); ++c)
            MasterList.push_back(grid.CellText(c, r));
}

void TForm1::RefreshTabs() {
    const PhoneTable& grid = DataGrid->table();
    TabSet->SetTag(-1);
    for (int32_t c = 0; c < grid.ColCount() && TabSet->Tag() < 0; ++c)
        if (grid.CellText(c, 0) == "Tab")
            TabSet->SetTag(c);
    TabSet->ClearTabs();
    TabSet->AddTab("All");
    if (TabSet->Tag() >= 0) {
        for (int32_t r = 1; r < grid.RowCount(); ++r) {
            const std::string& name = grid.CellText(TabSet->Tag(), r);
            if (name.empty())
                continue;
            bool listed = false;
            for (const std::string& tab : TabSet->Tabs())
                listed = listed || dialdex::equalIgnoringAsciiCase(tab, name);
            if (!listed)
                TabSet->AddTab(name);
        }
    }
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
        const auto cols = static_cast<size_t>(grid.ColCount());
        const auto entries = MasterList.size();
        if (NewTab == 0) {
            grid.SetRowCount(grid.Tag());
            size_t k = 0;
            for (int32_t r = 0; r < grid.RowCount(); ++r)
                for (int32_t c = 0; c < grid.ColCount(); ++c, ++k)
                    grid.SetCellText(c, r, k < entries ? MasterList[k] : std::string());
        } else {
            grid.ClearCells();
            for (int32_t c = 0; c < grid.ColCount(); ++c)
                grid.SetCellText(c, 0, static_cast<size_t>(c) < entries ? MasterList[static_cast<size_t>(c)] : "");
            const std::string& name = TabSet->Tabs()[static_cast<size_t>(NewTab)];
            const auto tabColumn = static_cast<size_t>(TabSet->Tag());
            size_t k = cols;
            int32_t j = 1;
            while (k < entries) {
                if (k + tabColumn < entries && MasterList[k + tabColumn] == name) {
                    for (int32_t c = 0; c < grid.ColCount(); ++c, ++k)
                        grid.SetCellText(c, j, k < entries ? MasterList[k] : std::string());
                    ++j;
                } else {
                    k += cols;
                }
            }
            grid.SetRowCount(j);
        }
    }
    // The new view starts at its first row, not where the last one was scrolled to.
    DataGrid->scrollToFirstRow();
    if (SortActive)
        DataGrid->SortRows();
    FormResize();
}

void TForm1::TabsClick() {
    showMessage(QStringLiteral("Information"),
                QStringLiteral("To add Tabs create a Tab column in edit mode and enter the Tab names"),
                MessageIcon::Information);
}
