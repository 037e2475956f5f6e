// Find: a new search from the top or the next hit, starting over when a search runs off the end.
#include "app/Form1.h"
#include "io/CellCodec.h"
#include "widgets/DialogService.h"
#include "widgets/GridView.h"
#include "widgets/SearchDialog.h"

using dialdex::cellDisplayText;

using dialdex::GridCoord;
using dialdex::PhoneTable;

void TForm1::FindBtnClick() {
    PrevFindText.clear();
    FindDialog->Execute();
}

void TForm1::FindDialogFind() {
    const uint8_t options = FindDialog->Options();
    const std::string text = FindDialog->FindText();

    std::optional<GridCoord> found;
    const auto startNewSearch = [&] {
        if (m_phoneList.RowCount() > 1) {
            m_phoneList.SelectCell(0, 1);
            DataGrid->SetTopVisibleRow(1);
        }
        FindCount = 0;
        found = DataGrid->FindFirstCell(text, options);
    };

    if (!PrevFindText.empty() && PrevFindText == text && PrevFindOptions == options)
        found = DataGrid->FindNextCell();
    else
        startNewSearch();
    PrevFindText = text;
    PrevFindOptions = options;
    if (!found && FindCount > 0)
        startNewSearch();
    if (!found) {
        showMessage(QStringLiteral("Information"), cellDisplayText("\"" + text + "\" not found"),
                    MessageIcon::Information);
        return;
    }
    ++FindCount;
    m_phoneList.SelectCell(found->col, found->row);
    DataGrid->SetTopVisibleRow(found->row);
    // The dialog must not hide the row it found.
    const QRect cell = DataGrid->CellRect(found->col, found->row);
    const QRect row(DataGrid->mapToGlobal(QPoint(0, cell.top())), QSize(DataGrid->width(), cell.height()));
    FindDialog->keepClearOf(row);
}
