#include "widgets/GridModel.h"

#include "core/ShortText.h"
#include "io/CellCodec.h"
#include "widgets/DialogService.h"
#include "widgets/ErrorBoundary.h"

#include <QTimer>

#include <algorithm>

using dialdex::cellDisplayText;
using dialdex::cellFromTyped;

using dialdex::cellLimitText;
using dialdex::GridCoord;
using dialdex::PhoneTable;
using dialdex::TableChange;
using dialdex::utf8Length;
using Kind = TableChange::Kind;

namespace {

bool isRowChange(const TableChange& change) {
    return change.kind == Kind::InsertRows || change.kind == Kind::RemoveRows || change.kind == Kind::MoveRow ||
           change.kind == Kind::RowsChanged;
}

} // namespace

GridModel::GridModel(PhoneTable& table, QObject* parent) : QAbstractTableModel(parent), m_table(table) {
    m_table.addObserver(this);
}

GridModel::~GridModel() {
    m_table.removeObserver(this);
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
    // An editor's commit comes straight from the user's Enter, Tab or click elsewhere.
    bool stored = false;
    runGuarded([&] {
        const GridCoord cell = tableCoord(index);
        const QString text = value.toString();
        // A text left as the cell showed it keeps the cell's bytes: an old list's Windows-1252 cell stays so.
        if (text != cellDisplayText(m_table.CellText(cell.col, cell.row))) {
            const std::string typed = cellFromTyped(text);
            runAsStep(m_editStep, QStringLiteral("Cell Edit"), [&] { m_table.SetCellText(cell.col, cell.row, typed); });
            // Said once the editor has gone, so that no box opens while it is still closing.
            if (static_cast<qsizetype>(typed.size()) < utf8Length(text))
                QTimer::singleShot(0, this, guarded([] {
                                       showMessage(QStringLiteral("Warning"),
                                                   cellLimitText() +
                                                       QStringLiteral(": the typed text has been shortened"),
                                                   MessageIcon::Warning);
                                   }));
        }
        stored = true;
    });
    return stored;
}

void GridModel::setEditable(bool editable) {
    m_editable = editable;
}

GridCoord GridModel::tableCoord(const QModelIndex& index) const {
    return {index.column() + m_table.FixedCols(), index.row() + m_table.FixedRows()};
}

QModelIndex GridModel::modelIndex(GridCoord cell) const {
    return index(cell.row - m_table.FixedRows(), cell.col - m_table.FixedCols());
}

void GridModel::cellChanged(int32_t col, int32_t row) {
    if (row < m_table.FixedRows() && col >= m_table.FixedCols()) {
        emit headerDataChanged(Qt::Horizontal, col - m_table.FixedCols(), col - m_table.FixedCols());
    } else if (col < m_table.FixedCols() && row >= m_table.FixedRows()) {
        emit headerDataChanged(Qt::Vertical, row - m_table.FixedRows(), row - m_table.FixedRows());
    } else {
        const QModelIndex changed = modelIndex({col, row});
        if (changed.isValid())
            emit dataChanged(changed, changed);
    }
}

// Table rows and columns below and right of the fixed ones are the model's; the fixed counts themselves only change
// in a reset.
void GridModel::tableAboutToChange(const TableChange& change) {
    const int32_t first = change.first - (isRowChange(change) ? m_table.FixedRows() : m_table.FixedCols());
    const int32_t last = first + change.count - 1;
    // A move names the place before which the item lands, counted before it is taken out.
    const int32_t destination = change.to - (isRowChange(change) ? m_table.FixedRows() : m_table.FixedCols());
    const int32_t before = destination > first ? destination + 1 : destination;
    switch (change.kind) {
    case Kind::InsertRows:
        beginInsertRows(QModelIndex(), first, last);
        break;
    case Kind::RemoveRows:
        beginRemoveRows(QModelIndex(), first, last);
        break;
    case Kind::MoveRow:
        beginMoveRows(QModelIndex(), first, first, QModelIndex(), before);
        break;
    case Kind::InsertCols:
        beginInsertColumns(QModelIndex(), first, last);
        break;
    case Kind::RemoveCols:
        beginRemoveColumns(QModelIndex(), first, last);
        break;
    case Kind::MoveCol:
        beginMoveColumns(QModelIndex(), first, first, QModelIndex(), before);
        break;
    case Kind::RowsChanged:
        break;
    case Kind::Reset:
        beginResetModel();
        break;
    }
}

void GridModel::tableChanged(const TableChange& change) {
    switch (change.kind) {
    case Kind::InsertRows:
        endInsertRows();
        break;
    case Kind::RemoveRows:
        endRemoveRows();
        break;
    case Kind::MoveRow:
        endMoveRows();
        break;
    case Kind::InsertCols:
        endInsertColumns();
        break;
    case Kind::RemoveCols:
        endRemoveColumns();
        break;
    case Kind::MoveCol:
        endMoveColumns();
        break;
    case Kind::RowsChanged:
        rowsChanged(change.first, change.count);
        break;
    case Kind::Reset:
        endResetModel();
        break;
    }
    emit selectionMoved();
}

void GridModel::rowsChanged(int32_t first, int32_t count) {
    const int32_t fixedRows = m_table.FixedRows();
    if (first < fixedRows && columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    const int32_t firstRow = std::max(first, fixedRows) - fixedRows;
    const int32_t lastRow = std::min(first + count, m_table.RowCount()) - 1 - fixedRows;
    if (firstRow > lastRow)
        return;
    if (m_table.FixedCols() > 0)
        emit headerDataChanged(Qt::Vertical, firstRow, lastRow);
    if (columnCount() > 0)
        emit dataChanged(index(firstRow, 0), index(lastRow, columnCount() - 1));
}

void GridModel::selectionChanged() {
    emit selectionMoved();
}
