// Sorting on and off; the column and direction come from title clicks inside the grid.
#include "app/Form1.h"
#include "widgets/GridView.h"

#include <QAction>
#include <QToolButton>

void TForm1::SortBtnClick() {
    if (EditBtn->isChecked()) {
        // No sorting in edit mode: the button springs back.
        SortBtn->setChecked(!SortBtn->isChecked());
        return;
    }
    const bool on = SortBtn->isChecked();
    DataGrid->SetSortShow(on);
    SortActive = on;
    SortOn->setChecked(on);
    DataGrid->SortRows();
}

void TForm1::SortOnClick() {
    SortBtn->setChecked(!SortBtn->isChecked());
    SortBtnClick();
}
