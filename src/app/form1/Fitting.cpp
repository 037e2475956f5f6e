// Column widths, the row height and the fitting of the main window to the columns.
#include "app/Form1.h"
#include "core/ColumnFitting.h"
#include "widgets/BusyCursor.h"
#include "widgets/CellTextMeasure.h"
#include "widgets/DialogService.h"
#include "widgets/GridFont.h"
#include "widgets/GridView.h"
#include "widgets/TabStrip.h"

#include <QFontMetrics>

using dialdex::FitInput;
using dialdex::FitResult;

void TForm1::Resize() {
    const BusyCursor busy;
    // The widths fit every row of the list, not only those of the tab shown.
    const int rememberedTab = TabSet->TabIndex();
    TabSet->SetTabIndex(0);

    const QFontMetrics metrics(DataGrid->font(), DataGrid);
    DataGrid->SetDefaultRowHeight(metrics.size(Qt::TextSingleLine, QStringLiteral("Ip!$")).height() + 4);
    // The kept widths are those of one font at one resolution; another has every column measured again.
    const QString font = DataGrid->font().key() + QLatin1Char('@') + QString::number(DataGrid->logicalDpiY());
    if (!m_textMeasure || font != m_textMeasureFont) {
        m_textMeasure = std::make_unique<CellTextMeasure>(DataGrid->font(), DataGrid);
        m_textMeasureFont = font;
        m_columnWidths.setMeasure(m_textMeasure->measure());
    }
    DataGrid->setAllColWidths(m_columnWidths.widths());
    LastCol = static_cast<int16_t>(m_phoneList.ColCount() - 1);
    LastColWidth = static_cast<int16_t>(DataGrid->ColWidths(LastCol));
    LastColPad = 0;

    TabSet->SetTabIndex(rememberedTab);
}

bool TForm1::TestForScrollBar() const {
    return dialdex::TestForScrollBar(DataGrid->height(), DataGrid->DefaultRowHeight(), m_phoneList.RowCount());
}

void TForm1::FormResize() {
    ScrollBarShown = TestForScrollBar();
    DataGridTopLeftChanged();
}

void TForm1::DataGridTopLeftChanged() {
    FitInput input;
    const int32_t colCount = m_phoneList.ColCount();
    for (int32_t col = 0; col < colCount; ++col)
        input.colWidths.push_back(DataGrid->ColWidths(col));
    input.fixedCols = m_phoneList.FixedCols();
    input.leftVisibleCol = DataGrid->LeftVisibleCol();
    input.lastCol = LastCol;
    input.lastColWidth = LastColWidth;
    input.lastColPad = LastColPad;
    input.gridLineWidth = DataGrid->GridLineWidth();
    input.windowWidth = width();
    input.scrollBarShown = ScrollBarShown;
    input.minWindowWidth = minimumWidth();

    const FitResult fit = dialdex::fitWindowToColumns(input);
    if (fit.newWindowWidth)
        resize(*fit.newWindowWidth, height());
    if (fit.padChanged) {
        DataGrid->SetColWidths(LastCol, LastColWidth + fit.pad);
        LastColPad = static_cast<int16_t>(fit.pad);
    }
}

void TForm1::FontClick() {
    // A cancelled dialog leaves the font as it is; the columns are measured again either way.
    if (const std::optional<QFont> chosen = DialogService::current().chooseFont(this, DataGrid->font()))
        DataGrid->setGridFont(fontValueOf(*chosen, DataGrid->gridFont(), screenPixelsPerInch()));
    Resize();
}
