#include "TableRows.h"

#include <algorithm>

using namespace dialdex;

PhoneTable tableFromRows(const QStringList& rows) {
    PhoneTable table;
    int32_t cols = 1;
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows[r].split('|');
        cols = std::max<int32_t>(cols, static_cast<int32_t>(cells.size()));
        for (int c = 0; c < cells.size(); ++c)
            table.SetCellText(c, r, cells[c].toStdString());
    }
    table.SetColCount(cols);
    table.SetRowCount(std::max<int32_t>(static_cast<int32_t>(rows.size()), 1));
    return table;
}

QStringList rowsOf(const PhoneTable& table) {
    QStringList rows;
    for (int32_t r = 0; r < table.RowCount(); ++r) {
        QStringList cells;
        for (int32_t c = 0; c < table.ColCount(); ++c)
            cells << QString::fromStdString(table.CellText(c, r));
        rows << cells.join('|');
    }
    return rows;
}

QStringList columnOf(const PhoneTable& table, int32_t col) {
    QStringList texts;
    for (int32_t r = 0; r < table.RowCount(); ++r)
        texts << QString::fromStdString(table.CellText(col, r));
    return texts;
}
