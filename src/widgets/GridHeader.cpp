#include "widgets/GridHeader.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>

GridHeader::GridHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
    setMinimumSectionSize(1);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void GridHeader::setFocusedSection(int section) {
    if (section == m_focusedSection)
        return;
    m_focusedSection = section;
    viewport()->update();
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid())
        return;
    painter->save();
    const QPalette& pal = palette();
    painter->fillRect(rect, pal.button());

    // A raised cell with a dark line at its right and bottom edges, like the fixed cells of a classic grid.
    painter->setPen(pal.light().color());
    painter->drawLine(rect.topLeft(), rect.topRight() - QPoint(1, 0));
    painter->drawLine(rect.topLeft(), rect.bottomLeft() - QPoint(0, 1));
    painter->setPen(pal.dark().color());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const SortMark mark = m_sortMark ? m_sortMark(logicalIndex) : SortMark::None;
    QRect textRect = rect.adjusted(2, 0, -2, 0);
    if (mark != SortMark::None)
        textRect.setWidth(std::max(0, rect.width() - MarkRoom - 2));
    painter->setPen(pal.buttonText().color());
    painter->setFont(font());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);

    if (mark != SortMark::None) {
        const int textWidth = std::min(fontMetrics().horizontalAdvance(text), textRect.width());
        const int left = textRect.left() + textWidth + MarkGap;
        const int top = rect.top() + (rect.height() - MarkSize) / 2;
        QPainterPath triangle;
        if (mark == SortMark::Up) {
            triangle.moveTo(left, top + MarkSize);
            triangle.lineTo(left + MarkSize, top + MarkSize);
            triangle.lineTo(left + MarkSize / 2.0, top);
        } else {
            triangle.moveTo(left, top);
            triangle.lineTo(left + MarkSize, top);
            triangle.lineTo(left + MarkSize / 2.0, top + MarkSize);
        }
        triangle.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setClipRect(rect);
        painter->fillPath(triangle, pal.buttonText());
    }
    const QWidget* grid = parentWidget();
    if (logicalIndex == m_focusedSection && grid && grid->hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect.adjusted(2, 2, -3, -3);
        focus.backgroundColor = pal.button().color();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
    }
    painter->restore();
}
