#include "widgets/GridModel.h"

#include "widgets/CellCodec.h"

using dialdex::GridCoord;
using dialdex::PhoneTable;

GridModel::GridModel(PhoneTable& table, QObject* parent) : QAbstractTableModel(parent), m_table(table) {
    m_table.setObserver(this);
}

GridModel::~GridModel() {
    m_table.setObserver(nullptr);
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_table.RowCount() - m_table.FixedRows();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_table.ColCount() - m_table.FixedCols();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::AccessibleTextRole))
        return {};
    const GridCoord cell = tableCoord(index);
    return cellDisplayText(m_table.CellText(cell.col, cell.row));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_table.FixedRows() > 0 ? cellDisplayText(m_table.CellText(section + m_table.FixedCols(), 0))
                                       : QVariant();
    return m_table.FixedCols() > 0 ? cellDisplayText(m_table.CellText(0, section + m_table.FixedRows())) : QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editable)
        result |= Qt::ItemIsEditable;
    return result;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !m_editable)
        return false;
    const GridCoord cell = tableCoord(index);
    m_table.SetCellText(cell.col, cell.row, cellFromTyped(value.toString(), PhoneTable::MaxCellLength));
    return true;
}

void GridModel::setEditable(bool editable) {
    m_editable = editable;
}

GridCoord GridModel::tableCoord(const QModelIndex& index) const {
    return {index.column() + m_table.FixedCols(), index.row() + m_table.FixedRows()};
}

QModelIndex GridModel::modelIndex(int32_t col, int32_t row) const {
    return index(row - m_table.FixedRows(), col - m_table.FixedCols());
}

void GridModel::cellChanged(int32_t col, int32_t row) {
    if (row < m_table.FixedRows() && col >= m_table.FixedCols()) {
        emit headerDataChanged(Qt::Horizontal, col - m_table.FixedCols(), col - m_table.FixedCols());
    } else if (col < m_table.FixedCols() && row >= m_table.FixedRows()) {
        emit headerDataChanged(Qt::Vertical, row - m_table.FixedRows(), row - m_table.FixedRows());
    } else {
        const QModelIndex changed = modelIndex(col, row);
        if (changed.isValid())
            emit dataChanged(changed, changed);
    }
}

// The table has already changed when it tells us, so the view is simply rebuilt from it.
void GridModel::structureChanged() {
    beginResetModel();
    endResetModel();
    emit selectionMoved();
}

void GridModel::selectionChanged() {
    emit selectionMoved();
}
