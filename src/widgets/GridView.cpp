#include "widgets/GridView.h"

#include "core/ClipboardText.h"
#include "core/MoveItem.h"
#include "io/CellCodec.h"
#include "widgets/BusyCursor.h"
#include "widgets/DesktopFont.h"
#include "widgets/DialogService.h"
#include "widgets/ErrorBoundary.h"
#include "widgets/GridDelegate.h"
#include "widgets/GridFont.h"
#include "widgets/GridHeader.h"
#include "widgets/GridModel.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <limits>

using dialdex::cellFromTyped;
using dialdex::cellShownAsUtf8;

using dialdex::cellFittingBytes;
using dialdex::cellLimitText;
using dialdex::DesignedGridFont;
using dialdex::FontValue;
using dialdex::GridCoord;
using dialdex::PhoneTable;
using dialdex::SortDirection;

namespace {

QString shortenedPasteText(size_t cells) {
    if (cells == 1)
        return cellLimitText() + QStringLiteral(": 1 pasted cell has been shortened");
    return cellLimitText() + QStringLiteral(": %1 pasted cells have been shortened").arg(cells);
}

} // namespace

GridView::GridView(PhoneTable& table, QWidget* parent) : QTableView(parent), m_table(table) {
    m_model = new GridModel(m_table, this);
    m_colHeader = new GridHeader(Qt::Horizontal, this);
    m_rowHeader = new GridHeader(Qt::Vertical, this);
    setHorizontalHeader(m_colHeader);
    setVerticalHeader(m_rowHeader);
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));

    // The table keeps the selection; the view only draws it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setShowGrid(false);
    setCornerButtonEnabled(false);
    setAutoScroll(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);

    m_colWidths = {737};
    // A typed search finds what the cells show, an old list's Windows-1252 cells included.
    m_finder.setShownAsUtf8OrWindows1252();
    setGridFont(DesignedGridFont);
    m_colHeader->setSortMarkProvider([this](int section) {
        if (!m_sort.SortShow || section + m_table.FixedCols() != m_sort.SortColumn)
            return GridHeader::SortMark::None;
        return m_sort.direction == SortDirection::sdAscending ? GridHeader::SortMark::Up : GridHeader::SortMark::Down;
    });
    connect(this, &GridView::titleClicked, this, guarded([this](GridCoord cell) { sortOnTitleClick(cell); }));

    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_extendedTop = -1; });
    connect(m_model, &QAbstractItemModel::modelReset, this, &GridView::applySizes);
    // New and moved sections take the widths kept for their columns.
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &GridView::applySizes);
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, &GridView::applySizes);
    connect(m_model, &QAbstractItemModel::columnsMoved, this, &GridView::applySizes);
    connect(m_model, &GridModel::selectionMoved, this, &GridView::showCurrentCell);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit topLeftChanged(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit topLeftChanged(); });
    for (GridHeader* header : {m_colHeader, m_rowHeader}) {
        header->viewport()->installEventFilter(this);
        connect(header, &QHeaderView::sectionMoved, this, [this, header](int, int oldVisual, int newVisual) {
            headerMoved(header->orientation(), oldVisual, newVisual);
        });
    }
    m_corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (m_corner)
        m_corner->installEventFilter(this);
    applySizes();
}

GridView::~GridView() = default;

void GridView::SetOptions(uint16_t options) {
    const bool wasEditing = m_options & goEditing;
    m_options = options;
    const bool editing = options & goEditing;
    if (wasEditing && !editing && state() == QAbstractItemView::EditingState)
        if (QWidget* editor = indexWidget(currentIndex()); editor)
            closeEditor(editor, QAbstractItemDelegate::NoHint);
    m_model->setEditable(editing);
    setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed
                            : QAbstractItemView::NoEditTriggers);
    m_colHeader->setSectionsMovable(options & goColMoving);
    m_rowHeader->setSectionsMovable(options & goRowMoving);
}

int GridView::ColWidths(int32_t col) const {
    if (col < 0 || static_cast<size_t>(col) >= m_colWidths.size())
        return DefaultColWidth();
    return m_colWidths[static_cast<size_t>(col)];
}

void GridView::SetColWidths(int32_t col, int width) {
    if (col < 0)
        return;
    if (static_cast<size_t>(col) >= m_colWidths.size())
        m_colWidths.resize(static_cast<size_t>(col) + 1, DefaultColWidth());
    m_colWidths[static_cast<size_t>(col)] = std::max(width, 0);
    const int32_t fixedCols = m_table.FixedCols();
    if (col < fixedCols)
        applySizes();
    else if (col < m_table.ColCount())
        m_colHeader->resizeSection(col - fixedCols, sectionWidth(col));
}

void GridView::setAllColWidths(const std::vector<int>& widths) {
    m_colWidths = widths;
    applySizes();
}

void GridView::SetDefaultRowHeight(int height) {
    m_defaultRowHeight = std::max(height, 1);
    applySizes();
}

int32_t GridView::LeftVisibleCol() const {
    return m_table.FixedCols() + horizontalScrollBar()->value();
}

int32_t GridView::TopVisibleRow() const {
    return m_table.FixedRows() + verticalScrollBar()->value();
}

void GridView::SetTopVisibleRow(int32_t row) {
    const int value = std::max(0, row - m_table.FixedRows());
    m_extendedTop = value;
    updateGeometries();
    verticalScrollBar()->setValue(value);
}

void GridView::scrollToFirstRow() {
    m_extendedTop = -1;
    updateGeometries();
    verticalScrollBar()->setValue(0);
}

void GridView::updateGeometries() {
    QScrollBar* bar = verticalScrollBar();
    const int value = bar->value();
    m_topExtended = false;
    QTableView::updateGeometries();
    // Rows near the end may be scrolled to the top on request, leaving the rest of the view empty.
    const int lastRow = std::max(0, m_model->rowCount() - 1);
    const int wanted = std::min(m_extendedTop, lastRow);
    if (wanted > bar->maximum()) {
        m_topExtended = true;
        bar->setRange(0, wanted);
        bar->setValue(std::min(value, wanted));
    }
}

void GridView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // At the end of its bar a view puts its last row at the bottom; on a bar lengthened for a row wanted at the
    // top, the end keeps that row at the top.
    const QScrollBar* bar = verticalScrollBar();
    if (dy != 0 && m_topExtended && bar->value() == bar->maximum()) {
        verticalHeader()->setOffsetToSectionPosition(bar->value());
        viewport()->update();
    }
}

GridCoord GridView::MouseCoord(const QPoint& gridPos) const {
    const GridCoord none{-1, -1};
    const QPoint inView = viewport()->mapFrom(this, gridPos);
    if (viewport()->rect().contains(inView)) {
        const QModelIndex index = indexAt(inView);
        return index.isValid() ? m_model->tableCoord(index) : none;
    }
    const bool colHeaderShown = !m_colHeader->isHidden();
    const bool rowHeaderShown = !m_rowHeader->isHidden();
    if (colHeaderShown) {
        const QPoint inHeader = m_colHeader->viewport()->mapFrom(this, gridPos);
        if (m_colHeader->viewport()->rect().contains(inHeader)) {
            const int section = m_colHeader->logicalIndexAt(inHeader.x());
            return section >= 0 ? GridCoord{section + m_table.FixedCols(), 0} : none;
        }
    }
    if (rowHeaderShown) {
        const QPoint inHeader = m_rowHeader->viewport()->mapFrom(this, gridPos);
        if (m_rowHeader->viewport()->rect().contains(inHeader)) {
            const int section = m_rowHeader->logicalIndexAt(inHeader.y());
            return section >= 0 ? GridCoord{0, section + m_table.FixedRows()} : none;
        }
    }
    if (colHeaderShown && rowHeaderShown) {
        const QRect corner(m_rowHeader->mapTo(this, QPoint(0, 0)).x(), m_colHeader->mapTo(this, QPoint(0, 0)).y(),
                           m_rowHeader->width(), m_colHeader->height());
        if (corner.contains(gridPos))
            return {0, 0};
    }
    return none;
}

QRect GridView::CellRect(int32_t col, int32_t row) const {
    const int32_t fixedCols = m_table.FixedCols();
    const int32_t fixedRows = m_table.FixedRows();
    if (row >= fixedRows && col >= fixedCols) {
        const QRect rect = visualRect(m_model->modelIndex({col, row}));
        return rect.isValid() ? rect.translated(viewport()->mapTo(this, QPoint(0, 0))) : QRect();
    }
    if (row < fixedRows && col >= fixedCols && !m_colHeader->isHidden()) {
        const int section = col - fixedCols;
        const QRect rect(m_colHeader->sectionViewportPosition(section), 0, m_colHeader->sectionSize(section),
                         m_colHeader->height());
        return rect.translated(m_colHeader->viewport()->mapTo(this, QPoint(0, 0)));
    }
    if (col < fixedCols && row >= fixedRows && !m_rowHeader->isHidden()) {
        const int section = row - fixedRows;
        const QRect rect(0, m_rowHeader->sectionViewportPosition(section), m_rowHeader->width(),
                         m_rowHeader->sectionSize(section));
        return rect.translated(m_rowHeader->viewport()->mapTo(this, QPoint(0, 0)));
    }
    if (col < fixedCols && row < fixedRows && !m_colHeader->isHidden() && !m_rowHeader->isHidden())
        return QRect(m_rowHeader->mapTo(this, QPoint(0, 0)).x(), m_colHeader->mapTo(this, QPoint(0, 0)).y(),
                     m_rowHeader->width(), m_colHeader->height());
    return {};
}

void GridView::cellColour(GridCoord cell, CellState state, QColor& brush, QFont& font) const {
    if (m_cellColourHook)
        m_cellColourHook(cell, state, brush, font);
}

void GridView::setTextColour(const QColor& colour) {
    m_textColour = colour;
    viewport()->update();
}

void GridView::setGridFont(const FontValue& font) {
    m_gridFont = font;
    // The designed font stands for "no font chosen": it is shown at least as large as the desktop's text, while the
    // settings keep it as designed.
    setFont(font == DesignedGridFont ? atDesktopSize(qFontOf(font)) : qFontOf(font));
    setTextColour(gridTextColor(font.colour, palette()));
}

void GridView::changeEvent(QEvent* event) {
    // A system colour follows the desktop's palette.
    if (event->type() == QEvent::PaletteChange)
        m_textColour = gridTextColor(m_gridFont.colour, palette());
    QTableView::changeEvent(event);
}

void GridView::SetSortColumn(int16_t column) {
    m_sort.SortColumn = column;
    m_colHeader->viewport()->update();
}

void GridView::SetSortDirection(dialdex::SortDirection direction) {
    m_sort.direction = direction;
    m_colHeader->viewport()->update();
}

void GridView::SetSortShow(bool show) {
    m_sort.SortShow = show;
    m_colHeader->viewport()->update();
}

void GridView::SortRows() {
    const BusyCursor busy;
    runAsStep(m_editStep, QStringLiteral("Sort"), [this] { dialdex::SortRows(m_table, m_sort); });
}

void GridView::setEditStep(EditStep step) {
    m_editStep = step;
    m_model->setEditStep(std::move(step));
}

void GridView::sortOnTitleClick(GridCoord cell) {
    if (!dialdex::titleClick(m_sort, m_table, cell))
        return;
    m_colHeader->viewport()->update();
    SortRows();
}

std::optional<GridCoord> GridView::FindFirstCell(const std::string& text, uint8_t options) {
    const BusyCursor busy;
    return m_finder.FindFirstCell(m_table, text, options);
}

std::optional<GridCoord> GridView::FindNextCell() {
    const BusyCursor busy;
    return m_finder.FindNextCell(m_table);
}

void GridView::CopySelection() {
    // Each cell is decoded on its own: an old list's Windows-1252 cells may stand beside typed UTF-8 ones.
    const std::string text = dialdex::selectionText(m_table, m_table.SelectionRect(), cellShownAsUtf8);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void GridView::PasteAtCurrent() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->mimeData() || !clipboard->mimeData()->hasText())
        return;
    const QByteArray text = clipboard->text().toUtf8();
    size_t shortened = 0;
    runAsStep(m_editStep, QStringLiteral("Paste"), [&] {
        shortened =
            dialdex::pasteText(m_table, m_table.Current(),
                               std::string_view(text.constData(), static_cast<size_t>(text.size())), cellFittingBytes);
    });
    if (shortened > 0)
        showMessage(QStringLiteral("Warning"), shortenedPasteText(shortened), MessageIcon::Warning);
}

void GridView::CutSelection() {
    CopySelection();
    runAsStep(m_editStep, QStringLiteral("Cut"), [this] { dialdex::clearSelection(m_table, m_table.SelectionRect()); });
}

bool GridView::handleClipboardKey(QKeyEvent* event) {
    const auto modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = event->key();
    const bool control = modifiers == Qt::ControlModifier;
    const bool shift = modifiers == Qt::ShiftModifier;
    if ((control && key == Qt::Key_C) || (control && key == Qt::Key_Insert))
        CopySelection();
    else if ((control && key == Qt::Key_V) || (shift && key == Qt::Key_Insert))
        PasteAtCurrent();
    else if ((control && key == Qt::Key_X) || (shift && key == Qt::Key_Delete))
        CutSelection();
    else
        return false;
    return true;
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_corner)
        return cornerEvent(event);
    GridHeader* header = watched == m_colHeader->viewport()   ? m_colHeader
                         : watched == m_rowHeader->viewport() ? m_rowHeader
                                                              : nullptr;
    if (!header)
        return QTableView::eventFilter(watched, event);
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint gridPos = toGrid(header->viewport(), mouse->position().toPoint());
    const GridCoord cell = MouseCoord(gridPos);
    switch (type) {
    case QEvent::MouseButtonPress:
        focusTitle(-1);
        setFocus(Qt::MouseFocusReason);
        emit mouseDown(mouse->button(), mouse->modifiers(), gridPos);
        // Only a drag that moves a row or column is the header's own business.
        return mouse->button() != Qt::LeftButton || !header->sectionsMovable();
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton && header == m_colHeader && cell.row == 0 &&
            cell.col >= m_table.FixedCols())
            emit titleClicked(cell);
        return !header->sectionsMovable();
    case QEvent::MouseButtonDblClick:
        if (mouse->button() == Qt::LeftButton)
            emit dblClickCell(cell);
        return true;
    default:
        return false;
    }
}

// The corner cell, where the numbering row meets the numbering column, is the view's corner button; its clicks
// count as clicks on cell (0, 0) like those on any other fixed cell.
bool GridView::cornerEvent(QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint gridPos = toGrid(m_corner, mouse->position().toPoint());
    if (type == QEvent::MouseButtonPress) {
        setFocus(Qt::MouseFocusReason);
        emit mouseDown(mouse->button(), mouse->modifiers(), gridPos);
    } else if (mouse->button() == Qt::LeftButton) {
        const GridCoord cell = MouseCoord(gridPos);
        emit dblClickCell(cell);
    }
    return true;
}

void GridView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    focusTitle(-1);
    setFocus(Qt::MouseFocusReason);
    runGuarded([&] { pressAt(event, pos); });
    emit mouseDown(event->button(), event->modifiers(), toGrid(viewport(), pos));
    event->accept();
}

void GridView::pressAt(const QMouseEvent* event, const QPoint& pos) {
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(pos);
        if (index.isValid()) {
            const GridCoord cell = m_model->tableCoord(index);
            if ((event->modifiers() & Qt::ShiftModifier) && (m_options & goRangeSelect))
                m_table.SetAnchorAndCurrent(m_table.Anchor(), cell);
            else
                m_table.SelectCell(cell.col, cell.row);
            m_dragSelecting = m_options & goRangeSelect;
        }
    }
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragSelecting || !(event->buttons() & Qt::LeftButton))
        return;
    runGuarded([&] { dragTo(event->position().toPoint()); });
}

void GridView::dragTo(QPoint pos) {
    const QRect area = viewport()->rect();
    // Dragging past an edge scrolls one row or column towards it.
    if (pos.y() >= area.bottom())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
    else if (pos.y() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
    if (pos.x() >= area.right())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + 1);
    else if (pos.x() < 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - 1);
    pos.setX(std::clamp(pos.x(), 0, std::max(0, area.right() - 1)));
    pos.setY(std::clamp(pos.y(), 0, std::max(0, area.bottom() - 1)));
    const QModelIndex index = indexAt(pos);
    if (index.isValid())
        m_table.SetAnchorAndCurrent(m_table.Anchor(), m_model->tableCoord(index));
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
    m_dragSelecting = false;
    event->accept();
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    const GridCoord cell = index.isValid() ? m_model->tableCoord(index) : GridCoord{-1, -1};
    emit dblClickCell(cell);
    if (index.isValid() && (m_options & goEditing))
        edit(index, QAbstractItemView::DoubleClicked, event);
}

void GridView::keyPressEvent(QKeyEvent* event) {
    // A key is a command like any other: a failure is shown, and the key counts as handled.
    bool handled = true;
    runGuarded([&] { handled = handleKey(event); });
    if (handled)
        event->accept();
    else
        QTableView::keyPressEvent(event);
}

dialdex::GridCoord GridView::keyboardCell() const {
    return m_titleFocus >= 0 ? GridCoord{m_titleFocus, 0} : m_table.Current();
}

void GridView::focusTitle(int32_t col) {
    if (col == m_titleFocus)
        return;
    m_titleFocus = col;
    m_colHeader->setFocusedSection(col >= 0 ? col - m_table.FixedCols() : -1);
    if (col < 0)
        return;
    // The title is scrolled into view with its column.
    const QModelIndex index = m_model->modelIndex(GridCoord{col, m_table.Current().row});
    if (index.isValid())
        scrollTo(index);
}

void GridView::clickByKey(GridCoord cell, Qt::MouseButton button) {
    const QRect rect = CellRect(cell.col, cell.row);
    if (rect.isEmpty())
        return;
    emit mouseDown(button, Qt::NoModifier, rect.center());
    if (button == Qt::LeftButton && cell.row == 0 && cell.col >= m_table.FixedCols())
        emit titleClicked(cell);
}

// While a title has the keyboard, Left and Right go along the titles, Down goes back to the cells, and Space or
// Enter clicks the title as the mouse would.
bool GridView::handleTitleKey(QKeyEvent* event) {
    if (m_titleFocus >= 0 && (m_titleFocus >= m_table.ColCount() || m_table.FixedRows() == 0))
        focusTitle(-1);
    const auto modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = event->key();
    const GridCoord current = m_table.Current();
    if (m_titleFocus < 0) {
        // Up from the first row reaches the titles, which no selection can.
        if (key == Qt::Key_Up && modifiers == Qt::NoModifier && m_table.FixedRows() > 0 &&
            current.row == m_table.FixedRows() && current.col >= m_table.FixedCols()) {
            focusTitle(current.col);
            return true;
        }
        return false;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    const int32_t firstCol = m_table.FixedCols();
    switch (key) {
    case Qt::Key_Left:
        focusTitle(std::max(firstCol, m_titleFocus - 1));
        return true;
    case Qt::Key_Right:
        focusTitle(std::min(m_table.ColCount() - 1, m_titleFocus + 1));
        return true;
    case Qt::Key_Home:
        focusTitle(firstCol);
        return true;
    case Qt::Key_End:
        focusTitle(m_table.ColCount() - 1);
        return true;
    case Qt::Key_Up:
        return true;
    case Qt::Key_Down:
    case Qt::Key_Escape: {
        const int32_t col = m_titleFocus;
        focusTitle(-1);
        moveCurrent({col, current.row}, false);
        return true;
    }
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        clickByKey({m_titleFocus, 0}, Qt::LeftButton);
        return true;
    default:
        // Any other key belongs to the cells again.
        focusTitle(-1);
        return false;
    }
}

bool GridView::handleKey(QKeyEvent* event) {
    const auto modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        clickByKey(keyboardCell(), Qt::RightButton);
        return true;
    }
    if (handleTitleKey(event))
        return true;
    if (handleClipboardKey(event))
        return true;
    const GridCoord current = m_table.Current();
    const bool extend = (event->modifiers() & Qt::ShiftModifier) && (m_options & goRangeSelect);
    const bool control = event->modifiers() & Qt::ControlModifier;
    GridCoord target = current;
    switch (event->key()) {
    case Qt::Key_Up:
        --target.row;
        break;
    case Qt::Key_Down:
        ++target.row;
        break;
    case Qt::Key_Left:
        --target.col;
        break;
    case Qt::Key_Right:
        ++target.col;
        break;
    case Qt::Key_PageUp:
        target.row -= visibleRowCount();
        break;
    case Qt::Key_PageDown:
        target.row += visibleRowCount();
        break;
    case Qt::Key_Home:
        target.col = m_table.FixedCols();
        if (control)
            target.row = m_table.FixedRows();
        break;
    case Qt::Key_End:
        target.col = m_table.ColCount() - 1;
        if (control)
            target.row = m_table.RowCount() - 1;
        break;
    default:
        return false;
    }
    moveCurrent(target, extend);
    return true;
}

// A real menu key also arrives as a context menu request, which the key press has already answered.
void GridView::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Keyboard)
        event->accept();
    else
        QTableView::contextMenuEvent(event);
}

void GridView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    m_colHeader->viewport()->update();
}

void GridView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    m_colHeader->viewport()->update();
}

void GridView::keyboardSearch(const QString&) {}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    // Tab and Shift+Tab in an editor go on editing the next or previous cell: the table's current cell, and with it
    // the highlight, moves there too.
    if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem)
        return;
    const QModelIndex index = currentIndex();
    if (index.isValid())
        runGuarded([&] {
            const GridCoord cell = m_model->tableCoord(index);
            m_table.SelectCell(cell.col, cell.row);
        });
}

void GridView::applySizes() {
    const int line = GridLineWidth();
    const int32_t fixedCols = m_table.FixedCols();
    m_colHeader->setVisible(m_table.FixedRows() > 0);
    m_rowHeader->setVisible(fixedCols > 0);
    m_colHeader->setFixedHeight(m_defaultRowHeight + line);
    // Setting a header's default size walks all its sections, a million rows' worth, even when it stays the same.
    if (m_rowHeader->defaultSectionSize() != m_defaultRowHeight + line)
        m_rowHeader->setDefaultSectionSize(m_defaultRowHeight + line);
    if (m_colHeader->defaultSectionSize() != DefaultColWidth() + line)
        m_colHeader->setDefaultSectionSize(DefaultColWidth() + line);
    if (fixedCols > 0)
        m_rowHeader->setFixedWidth(sectionWidth(0));
    // A header that is not updating takes a new section size without walking all its sections, so setting every
    // width costs only as much as the columns there are; the view is updated once afterwards.
    const bool updating = m_colHeader->updatesEnabled();
    m_colHeader->setUpdatesEnabled(false);
    for (int32_t col = fixedCols; col < m_table.ColCount(); ++col)
        m_colHeader->resizeSection(col - fixedCols, sectionWidth(col));
    m_colHeader->setUpdatesEnabled(updating);
    viewport()->update();
}

int GridView::sectionWidth(int32_t col) const {
    // A width so large that adding the grid line would overflow is as wide as the header can make a section.
    return static_cast<int>(
        std::min<int64_t>(int64_t{ColWidths(col)} + GridLineWidth(), std::numeric_limits<int>::max()));
}

void GridView::showCurrentCell() {
    viewport()->update();
    m_colHeader->viewport()->update();
    m_rowHeader->viewport()->update();
    const GridCoord current = m_table.Current();
    const QModelIndex index = m_model->modelIndex(current);
    if (index.isValid() && index != currentIndex())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void GridView::moveCurrent(GridCoord target, bool extend) {
    target = clampToScrollable(target);
    m_table.SetAnchorAndCurrent(extend ? m_table.Anchor() : target, target);
    const QModelIndex index = m_model->modelIndex(target);
    if (index.isValid())
        scrollTo(index);
}

GridCoord GridView::clampToScrollable(GridCoord cell) const {
    cell.col = std::clamp(cell.col, m_table.FixedCols(), std::max(m_table.FixedCols(), m_table.ColCount() - 1));
    cell.row = std::clamp(cell.row, m_table.FixedRows(), std::max(m_table.FixedRows(), m_table.RowCount() - 1));
    return cell;
}

void GridView::headerMoved(Qt::Orientation orientation, int oldVisual, int newVisual) {
    if (m_revertingMove)
        return;
    // The header has only moved its picture of the section; the table moves the real row or column once the
    // header has finished with its mouse event, and the rebuilt view shows it.
    QTimer::singleShot(
        0, this, guarded([this, orientation, oldVisual, newVisual] {
            GridHeader* header = orientation == Qt::Horizontal ? m_colHeader : m_rowHeader;
            m_revertingMove = true;
            header->moveSection(newVisual, oldVisual);
            m_revertingMove = false;
            if (orientation == Qt::Horizontal) {
                const int32_t from = oldVisual + m_table.FixedCols();
                const int32_t to = newVisual + m_table.FixedCols();
                if (static_cast<size_t>(std::max(from, to)) >= m_colWidths.size())
                    m_colWidths.resize(static_cast<size_t>(std::max(from, to)) + 1, DefaultColWidth());
                dialdex::moveItem(m_colWidths, static_cast<size_t>(from), static_cast<size_t>(to));
                runAsStep(m_editStep, QStringLiteral("Move Column"), [this, from, to] { m_table.MoveCol(from, to); });
            } else {
                const int32_t from = oldVisual + m_table.FixedRows();
                const int32_t to = newVisual + m_table.FixedRows();
                runAsStep(m_editStep, QStringLiteral("Move Row"), [this, from, to] { m_table.MoveRow(from, to); });
            }
        }));
}

QPoint GridView::toGrid(QWidget* from, const QPoint& pos) const {
    return from->mapTo(this, pos);
}

int GridView::visibleRowCount() const {
    return std::max(1, viewport()->height() / (m_defaultRowHeight + GridLineWidth()));
}
