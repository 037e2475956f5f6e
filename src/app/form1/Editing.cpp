// Edit mode: the whole list with a numbering row and column, edited in place; leaving it rebuilds the master
// list, the tabs and the Phone Column choices.
#include "app/Form1.h"
#include "app/ModemDlg.h"
#include "widgets/BusyCursor.h"
#include "widgets/GridView.h"
#include "widgets/TabStrip.h"
#include "widgets/TableHistory.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>

#include <string>

using dialdex::GridCoord;
using dialdex::PhoneTable;

namespace {

constexpr uint16_t EditModeOptions = GridView::goRowMoving | GridView::goColMoving | GridView::goEditing;

} // namespace

void TForm1::EditBtnClick() {
    const BusyCursor busy;
    if (EditBtn->isChecked())
        enterEditMode();
    else
        leaveEditMode();
    Import->setEnabled(EditBtn->isChecked());
    updateUndoItems();
}

void TForm1::EditOnClick() {
    EditBtn->setChecked(!EditBtn->isChecked());
    EditBtnClick();
}

void TForm1::enterEditMode() {
    try {
        TabSet->SetTabIndex(0);
    } catch (...) {
        // Edit mode is never on without its numbering row and column.
        EditBtn->setChecked(false);
        throw;
    }
    DataGrid->SetOptions(DataGrid->Options() | EditModeOptions);
    ListChanged = true;
    EditOn->setChecked(true);
    SortOn->setChecked(false);
    SavedSortColumn = DataGrid->SortColumn();
    DataGrid->SetSortShow(false);
    SortBtn->setChecked(false);

    // The numbering only shows the list another way; the history's steps follow it by the list's frame.
    m_history->untracked([this] {
        const PhoneTable::UpdateHold hold(m_phoneList);
        m_phoneList.SetFixedRows(0);
        m_phoneList.InsertRows(0);
        m_phoneList.insertNumberingCol();
        // The sort column follows the first data column only.
        if (DataGrid->SortColumn() == 0)
            DataGrid->SetSortColumn(1);
        m_phoneList.SetFixedRows(1);
        m_phoneList.SetFixedCols(1);
        for (int32_t col = 1; col < m_phoneList.ColCount(); ++col)
            m_phoneList.SetCellText(col, 0, std::to_string(col));
    });
    Resize();
    resize(width() + DataGrid->ColWidths(0) + DataGrid->GridLineWidth(), height());
}

void TForm1::leaveEditMode() {
    EditOn->setChecked(false);
    SortOn->setChecked(SortActive);
    SortBtn->setChecked(SortActive);
    DataGrid->SetSortColumn(SavedSortColumn);
    DataGrid->SetSortShow(SortActive);
    const QWidget* focused = QApplication::focusWidget();
    const bool hadKeyboard = focused && (focused == DataGrid || DataGrid->isAncestorOf(focused));
    DataGrid->hide();
    DataGrid->SetOptions(DataGrid->Options() & ~EditModeOptions);

    m_history->untracked([this] {
        const PhoneTable::UpdateHold hold(m_phoneList);
        m_phoneList.SetFixedRows(0);
        m_phoneList.SetFixedCols(0);
        m_phoneList.RemoveRows(0);
        m_phoneList.RemoveCol(0);
        // With every entry deleted, one empty entry row keeps the title row fixed.
        if (m_phoneList.RowCount() < 2)
            m_phoneList.SetRowCount(2);
        m_phoneList.SetFixedRows(1);
    });
    DataGrid->show();
    // Hiding the grid passed the keyboard on to the next control; the user's keys belong to the list.
    if (hadKeyboard)
        DataGrid->setFocus(Qt::OtherFocusReason);
    SaveGrid();
    Resize();
    RefreshPhoneCol(ModemDlg->phoneColText());
    RefreshTabs();
}

void TForm1::DataGridGetCellColor(int32_t ARow, int32_t ACol, QColor& ABrush) {
    // In edit mode the editable title row looks like part of the header.
    if (EditBtn->isChecked() && ARow == 1 && ACol > 0)
        ABrush = DataGrid->palette().button().color();
}

void TForm1::DataGridMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y) {
    if (Button != Qt::RightButton || !EditBtn->isChecked())
        return;
    const GridCoord cell = DataGrid->MouseCoord(QPoint(X, Y));
    // Where no cell lies there is nothing for the commands to act on.
    if (cell.col < 0 || cell.row < 0)
        return;
    // The selection is set before the menu opens, so the command picked acts on the cell clicked.
    m_phoneList.SelectCell(cell.col, cell.row);
    const QPoint at = DataGrid->mapToGlobal(QPoint(X, Y));
    PopupMenu->popup(at - QPoint(PopupMenu->sizeHint().width(), 0));
}
