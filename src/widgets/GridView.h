#pragma once

#include "core/CellFinder.h"
#include "core/FontValue.h"
#include "core/PhoneTable.h"
#include "core/Sorting.h"
#include "widgets/EditStep.h"

#include <QTableView>

#include <cstdint>
#include <functional>
#include <vector>

class GridModel;
class GridHeader;

// The phone list grid: a QTableView over a dialdex::PhoneTable with fixed title cells drawn as headers, block
// selection by dragging, lines between rows only, per-column widths, one row height, in-place editing
// switched by an option, and the mouse and scroll events the main window listens to.
class GridView : public QTableView {
    Q_OBJECT

public:
    // The option set of the classic grid, as bits in their fixed order.
    enum GridOption : uint16_t {
        goFixedVertLine = 1 << 0,
        goFixedHorzLine = 1 << 1,
        goVertLine = 1 << 2,
        goHorzLine = 1 << 3,
        goRangeSelect = 1 << 4,
        goDrawFocusSelected = 1 << 5,
        goRowSizing = 1 << 6,
        goColSizing = 1 << 7,
        goRowMoving = 1 << 8,
        goColMoving = 1 << 9,
        goEditing = 1 << 10,
        goTabs = 1 << 11,
        goRowSelect = 1 << 12,
        goAlwaysShowEditor = 1 << 13,
        goThumbTracking = 1 << 14,
    };

    // The state handed to the colour hook for one cell.
    struct CellState {
        bool selected = false;
        bool fixed = false;
    };
    // Asked for each ordinary cell just before it is drawn; it may change the brush and the font.
    using CellColourHook = std::function<void(dialdex::GridCoord cell, CellState state, QColor& brush, QFont& font)>;

    // Shows the table it is given, which must outlive the view.
    explicit GridView(dialdex::PhoneTable& table, QWidget* parent = nullptr);
    ~GridView() override;

    dialdex::PhoneTable& table() { return m_table; }
    const dialdex::PhoneTable& table() const { return m_table; }

    uint16_t Options() const { return m_options; }
    void SetOptions(uint16_t options);

    int ColWidths(int32_t col) const;
    void SetColWidths(int32_t col, int width);
    int DefaultColWidth() const { return 16; }
    void setAllColWidths(const std::vector<int>& widths);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int height);
    int GridLineWidth() const { return 1; }

    // The first non-fixed column and row shown at the left and top edges.
    int32_t LeftVisibleCol() const;
    int32_t TopVisibleRow() const;
    // Makes the row the first non-fixed row shown, also the last one (the rest of the view is then empty).
    void SetTopVisibleRow(int32_t row);
    // Shows the table from its first non-fixed row, as a view built afresh starts.
    void scrollToFirstRow();

    // The cell under a point in the grid's own coordinates; (-1, -1) where no cell lies.
    dialdex::GridCoord MouseCoord(const QPoint& gridPos) const;
    // The cell's rectangle in the grid's own coordinates (empty when it is not shown).
    QRect CellRect(int32_t col, int32_t row) const;

    // The cell the keyboard is on: a column title that Up has moved to from the first row, else the current cell.
    // Space or Enter on a title clicks it, and the menu key (or Shift+F10) right-clicks the keyboard's cell, so
    // whoever listens to the mouse hears the keys as clicks.
    dialdex::GridCoord keyboardCell() const;

    void setCellColourHook(CellColourHook hook) { m_cellColourHook = std::move(hook); }
    void cellColour(dialdex::GridCoord cell, CellState state, QColor& brush, QFont& font) const;
    // The colour of the text, which belongs to the grid's font.
    QColor textColour() const { return m_textColour; }
    void setTextColour(const QColor& colour);

    GridModel* gridModel() const { return m_model; }

    // Every change the grid makes to its table for the user runs through step, by the name of what the user did:
    // "Cell Edit", "Paste", "Cut", "Move Row", "Move Column", "Sort".
    void setEditStep(EditStep step);
    // A cell's editor is open: its keys are its own.
    bool editingCell() const { return state() == QAbstractItemView::EditingState; }

    // The grid's font as the settings file stores it; the text colour belongs to it.
    const dialdex::FontValue& gridFont() const { return m_gridFont; }
    void setGridFont(const dialdex::FontValue& font);

    // Sort state. Setting it only repaints; SortRows orders the rows below the title.
    int16_t SortColumn() const { return m_sort.SortColumn; }
    void SetSortColumn(int16_t column);
    dialdex::SortDirection SortDirection() const { return m_sort.direction; }
    void SetSortDirection(dialdex::SortDirection direction);
    bool SortShow() const { return m_sort.SortShow; }
    void SetSortShow(bool show);
    void SortRows();

    // Search over the non-fixed cells, column by column.
    std::optional<dialdex::GridCoord> FindFirstCell(const std::string& text, uint8_t options);
    std::optional<dialdex::GridCoord> FindNextCell();

    // The clipboard in its plain-text form (TAB between cells, CR LF between rows). A paste whose pieces had to be
    // cut to the length of a cell says how many.
    void CopySelection();
    void PasteAtCurrent();
    void CutSelection();

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& gridPos);
    // A double click of the left button anywhere on the grid: the cell under the pointer, (-1, -1) where none lies.
    void dblClickCell(dialdex::GridCoord cell);
    void topLeftChanged();
    // A left click released on a cell of the first fixed row (not in a fixed column).
    void titleClicked(dialdex::GridCoord cell);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void pressAt(const QMouseEvent* event, const QPoint& pos);
    void dragTo(QPoint pos);
    bool handleKey(QKeyEvent* event);
    bool handleTitleKey(QKeyEvent* event);
    void focusTitle(int32_t col);
    void clickByKey(dialdex::GridCoord cell, Qt::MouseButton button);
    void applySizes();
    int sectionWidth(int32_t col) const;
    void sortOnTitleClick(dialdex::GridCoord cell);
    bool handleClipboardKey(QKeyEvent* event);
    bool cornerEvent(QEvent* event);
    void showCurrentCell();
    void moveCurrent(dialdex::GridCoord target, bool extend);
    dialdex::GridCoord clampToScrollable(dialdex::GridCoord cell) const;
    void headerMoved(Qt::Orientation orientation, int oldVisual, int newVisual);
    QPoint toGrid(QWidget* from, const QPoint& pos) const;
    int visibleRowCount() const;

    dialdex::PhoneTable& m_table;
    GridModel* m_model = nullptr;
    GridHeader* m_colHeader = nullptr;
    GridHeader* m_rowHeader = nullptr;
    QWidget* m_corner = nullptr;
    uint16_t m_options = goFixedVertLine | goFixedHorzLine | goHorzLine | goRangeSelect;
    std::vector<int> m_colWidths;
    int m_defaultRowHeight = 24;
    QColor m_textColour = Qt::black;
    CellColourHook m_cellColourHook;
    dialdex::FontValue m_gridFont = dialdex::DesignedGridFont;
    dialdex::GridSortState m_sort;
    dialdex::CellFinder m_finder;
    EditStep m_editStep;
    bool m_dragSelecting = false;
    // The column whose title has the keyboard, -1 while the cells have it.
    int32_t m_titleFocus = -1;
    int m_pressedTitle = -1;
    bool m_revertingMove = false;
    int m_extendedTop = -1;
    bool m_topExtended = false;
};
