#include "widgets/GridDelegate.h"

#include "widgets/CellEditor.h"
#include "widgets/GridModel.h"
#include "widgets/GridView.h"

#include <QPainter>

using dialdex::GridCoord;
using dialdex::PhoneTable;

GridDelegate::GridDelegate(GridView* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const GridCoord cell = m_grid->gridModel()->tableCoord(index);
    const PhoneTable& table = m_grid->table();
    GridView::CellState state;
    state.selected = table.IsSelected(cell.col, cell.row);

    const QPalette& pal = m_grid->palette();
    QColor brush = pal.base().color();
    QFont font = m_grid->font();
    m_grid->cellColour(cell, state, brush, font);

    painter->save();
    const QRect body = option.rect.adjusted(0, 0, 0, -m_grid->GridLineWidth());
    QColor textColour = m_grid->textColour();
    if (state.selected) {
        brush = pal.highlight().color();
        textColour = pal.highlightedText().color();
    }
    painter->fillRect(body, brush);
    painter->setPen(pal.mid().color());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());

    painter->setFont(font);
    painter->setPen(textColour);
    painter->setClipRect(body);
    painter->drawText(body.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* editor = new CellEditor(parent);
    editor->setFrame(false);
    editor->setFont(m_grid->font());
    return editor;
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const {
    editor->setGeometry(option.rect.adjusted(0, 0, 0, -m_grid->GridLineWidth()));
}
