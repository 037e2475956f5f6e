// The master copy of the full list, the tab views built from it and the Phone Column choices.
#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "core/TabNames.h"
#include "widgets/DialogService.h"
#include "widgets/GridView.h"
#include "widgets/TabStrip.h"
#include "widgets/TableHistory.h"

#include <QToolButton>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

using dialdex::PhoneTable;
using dialdex::TableRow;

void TForm1::SaveGrid() {
    m_phoneList.SetTag(m_phoneList.RowCount());
    // The master list shares the grid's rows: nothing is copied until one side changes a row, and the rows it
    // shared already are kept without a look.
    MasterList.update(m_phoneList);
    m_masterListStep = m_history->index();
}

void TForm1::RefreshTabs() {
    TabSet->SetTag(dialdex::tabColumnOf(m_phoneList));
    TabSet->SetTabs(dialdex::tabNames(m_phoneList, TabSet->Tag()));
    TabSet->SetTabIndex(0);
}

void TForm1::RefreshPhoneCol(const std::string& title) {
    ModemDlg->clearPhoneColumns();
    int selected = -1;
    for (int32_t c = 0; c < m_phoneList.ColCount(); ++c) {
        ModemDlg->addPhoneColumn(m_phoneList.CellText(c, 0));
        if (m_phoneList.CellText(c, 0) == title)
            selected = c;
    }
    ModemDlg->selectPhoneColumn(selected);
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

    // A tab's view is built from the master list, which the steps made on the full list's view since it was taken
    // never reached: they are taken back first (and can be made again), so that the history and the list agree.
    if (TabSet->TabIndex() == 0)
        m_history->undoTo(m_masterListStep);
    m_history->untracked([&] {
        const PhoneTable::UpdateHold hold(m_phoneList);
        // Keys change only the grid, and a paste may have widened it: the view is built from the master list with
        // the master list's own columns, and what the keys left outside it is forgotten.
        m_phoneList.SetColCount(MasterList.colCount());
        showMasterRows(NewTab);
        m_phoneList.forgetCellsBeyondCounts();
    });
    // The full list's view is the list the history's steps are made on; a tab's view is only looked at.
    m_history->setFollowing(NewTab == 0);
    // The new view starts at its first row, not where the last one was scrolled to.
    DataGrid->scrollToFirstRow();
    if (SortActive)
        DataGrid->SortRows();
    FormResize();
}

// The view of a tab, as whole rows shared with the master list.
void TForm1::showMasterRows(int NewTab) {
    const std::vector<TableRow>& rows = MasterList.rows();
    if (NewTab == 0) {
        m_phoneList.SetRowCount(m_phoneList.Tag());
        const auto shown = static_cast<size_t>(m_phoneList.RowCount());
        m_phoneList.assignRows(0, rows.data(), std::min(shown, rows.size()));
        // Rows the master list does not have are emptied, as their texts would be read past its end.
        if (shown > rows.size()) {
            const std::vector<TableRow> none(shown - rows.size());
            m_phoneList.assignRows(static_cast<int32_t>(rows.size()), none.data(), none.size());
        }
        return;
    }
    m_phoneList.ClearCells();
    const std::string& name = TabSet->Tabs()[static_cast<size_t>(NewTab)];
    const auto tabColumn = static_cast<size_t>(TabSet->Tag());
    std::vector<TableRow> view{rows.front()};
    for (size_t r = 1; r < rows.size(); ++r)
        if (rows[r][tabColumn] == name)
            view.push_back(rows[r]);
    m_phoneList.assignRows(0, view.data(), view.size());
    m_phoneList.SetRowCount(static_cast<int32_t>(view.size()));
}

void TForm1::TabsClick() {
    showMessage(QStringLiteral("Information"),
                QStringLiteral("To add Tabs create a Tab column in edit mode and enter the Tab names"),
                MessageIcon::Information);
}
