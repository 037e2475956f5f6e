// The edit-mode popup commands on whole rows and columns, and the double click that copies a cell.
#include "app/Form1.h"
#include "core/Labels.h"
#include "io/CellCodec.h"
#include "widgets/DialogService.h"
#include "widgets/GridView.h"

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
    PhoneTable& grid = DataGrid->table();
    const int32_t row = grid.SelectionRect().Top;
    if (row < 1)
        return;
    insertLabelledRow(grid, row);
    Resize();
}

void TForm1::InsertColClick() {
    PhoneTable& grid = DataGrid->table();
    const int32_t col = grid.SelectionRect().Left;
    if (col < 1)
        return;
    insertLabelledColumn(grid, col);
    Resize();
}

void TForm1::PasteRowClick() {
    PhoneTable& grid = DataGrid->table();
    const int32_t row = grid.SelectionRect().Top;
    if (row < 1)
        return;
    insertLabelledRow(grid, row);
    grid.SelectCell(1, row);
    DataGrid->PasteAtCurrent();
    Resize();
}

void TForm1::PasteColClick() {
    PhoneTable& grid = DataGrid->table();
    const int32_t col = grid.SelectionRect().Left;
    if (col < 1)
        return;
    insertLabelledColumn(grid, col);
    grid.SelectCell(col, 1);
    DataGrid->PasteAtCurrent();
    Resize();
}

void TForm1::DeleteRowClick() {
    PhoneTable& grid = DataGrid->table();
    const int32_t row = grid.SelectionRect().Top;
    if (row < 1)
        return;
    if (askToDelete("Delete Row ", grid.CellText(0, row), grid.CellText(1, row)))
        grid.RemoveRows(row);
    Resize();
}

void TForm1::DeleteColClick() {
    PhoneTable& grid = DataGrid->table();
    const int32_t col = grid.SelectionRect().Left;
    if (col < 1)
        return;
    if (!askToDelete("Delete Column ", grid.CellText(col, 0), grid.CellText(col, 1)))
        return;
    grid.RemoveCol(col);
    Resize();
}

void TForm1::CopyColClick() {
    PhoneTable& grid = DataGrid->table();
    const int32_t col = grid.SelectionRect().Left;
    if (col < 1)
        return;
    grid.SetSelectionRect({col, 1, col, grid.RowCount() - 1});
    DataGrid->CopySelection();
}

void TForm1::CopyRowClick() {
    PhoneTable& grid = DataGrid->table();
    const int32_t row = grid.SelectionRect().Top;
    if (row < 1)
        return;
    grid.SetSelectionRect({1, row, grid.ColCount() - 1, row});
    DataGrid->CopySelection();
}

void TForm1::DataGridDblClickCell(int32_t Arow, int32_t Acol) {
    if (Arow < 0 || Acol < 0)
        return;
    QGuiApplication::clipboard()->setText(cellDisplayText(DataGrid->table().CellText(Acol, Arow)));
}
