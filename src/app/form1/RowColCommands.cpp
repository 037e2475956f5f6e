// The edit-mode popup commands on whole rows and columns, and the double click that copies a cell.
#include "app/Form1.h"
#include "core/Labels.h"
#include "io/CellCodec.h"
#include "widgets/DialogService.h"
#include "widgets/GridView.h"
#include "widgets/TableHistory.h"

#include <QClipboard>
#include <QGuiApplication>

using dialdex::cellDisplayText;

using dialdex::PhoneTable;

namespace {

bool askToDelete(const std::string& what, const std::string& label, const std::string& firstCell) {
    const std::string question = what + label + " \"" + firstCell + "\" ?";
    return showMessage(QStringLiteral("Confirm"), cellDisplayText(question), MessageIcon::Question,
                       MessageButtons::OkCancel) == MessageAnswer::Ok;
}

// Inserts an empty row at row and labels it halfway between its neighbours.
void insertLabelledRow(PhoneTable& grid, int32_t row) {
    const double before = dialdex::labelValue(grid.CellText(0, row - 1));
    const double selected = dialdex::labelValue(grid.CellText(0, row));
    grid.InsertRows(row);
    grid.SetCellText(0, row, dialdex::newLabel(before, selected));
}

// Inserts a column titled "New Column" at col and labels it halfway between its neighbours.
void insertLabelledColumn(PhoneTable& grid, int32_t col) {
    const double before = dialdex::labelValue(grid.CellText(col - 1, 0));
    const double selected = dialdex::labelValue(grid.CellText(col, 0));
    grid.InsertCol(col);
    grid.SetCellText(col, 1, "New Column");
    grid.SetCellText(col, 0, dialdex::newLabel(before, selected));
}

} // namespace

void TForm1::InsertRowClick() {
    const int32_t row = m_phoneList.SelectionRect().Top;
    if (row < 1)
        return;
    m_history->record(QStringLiteral("Insert Row"), [&] { insertLabelledRow(m_phoneList, row); });
    Resize();
}

void TForm1::InsertColClick() {
    const int32_t col = m_phoneList.SelectionRect().Left;
    if (col < 1)
        return;
    m_history->record(QStringLiteral("Insert Column"), [&] { insertLabelledColumn(m_phoneList, col); });
    Resize();
}

void TForm1::PasteRowClick() {
    const int32_t row = m_phoneList.SelectionRect().Top;
    if (row < 1)
        return;
    m_history->record(QStringLiteral("Paste Row"), [&] {
        insertLabelledRow(m_phoneList, row);
        m_phoneList.SelectCell(1, row);
        DataGrid->PasteAtCurrent();
    });
    Resize();
}

void TForm1::PasteColClick() {
    const int32_t col = m_phoneList.SelectionRect().Left;
    if (col < 1)
        return;
    m_history->record(QStringLiteral("Paste Column"), [&] {
        insertLabelledColumn(m_phoneList, col);
        m_phoneList.SelectCell(col, 1);
        DataGrid->PasteAtCurrent();
    });
    Resize();
}

void TForm1::DeleteRowClick() {
    const int32_t row = m_phoneList.SelectionRect().Top;
    if (row < 1)
        return;
    if (askToDelete("Delete Row ", m_phoneList.CellText(0, row), m_phoneList.CellText(1, row)))
        m_history->record(QStringLiteral("Delete Row"), [&] { m_phoneList.RemoveRows(row); });
    Resize();
}

void TForm1::DeleteColClick() {
    const int32_t col = m_phoneList.SelectionRect().Left;
    if (col < 1)
        return;
    if (!askToDelete("Delete Column ", m_phoneList.CellText(col, 0), m_phoneList.CellText(col, 1)))
        return;
    m_history->record(QStringLiteral("Delete Column"), [&] { m_phoneList.RemoveCol(col); });
    Resize();
}

void TForm1::CopyColClick() {
    const int32_t col = m_phoneList.SelectionRect().Left;
    if (col < 1)
        return;
    m_phoneList.SetSelectionRect({col, 1, col, m_phoneList.RowCount() - 1});
    DataGrid->CopySelection();
}

void TForm1::CopyRowClick() {
    const int32_t row = m_phoneList.SelectionRect().Top;
    if (row < 1)
        return;
    m_phoneList.SetSelectionRect({1, row, m_phoneList.ColCount() - 1, row});
    DataGrid->CopySelection();
}

void TForm1::DataGridDblClickCell(int32_t Arow, int32_t Acol) {
    if (Arow < 0 || Acol < 0)
        return;
    QGuiApplication::clipboard()->setText(cellDisplayText(m_phoneList.CellText(Acol, Arow)));
}
