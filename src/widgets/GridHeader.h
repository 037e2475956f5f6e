#pragma once

#include <QHeaderView>

#include <functional>

// The fixed cells of the grid: the first fixed row (horizontal) or column (vertical), drawn in the button-face
// colour with lines between the cells, and with the sort direction mark where the grid asks for one.
class GridHeader : public QHeaderView {
    Q_OBJECT

public:
    enum class SortMark { None, Up, Down };
    using SortMarkProvider = std::function<SortMark(int section)>;

    GridHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

    void setSortMarkProvider(SortMarkProvider provider) { m_sortMark = std::move(provider); }
    // The section whose title has the keyboard (-1 for none): it shows a focus frame while the grid has the focus.
    void setFocusedSection(int section);

    // Room kept free right of the title text for the mark, and the mark's size and gap.
    static constexpr int MarkRoom = 14;
    static constexpr int MarkSize = 8;
    static constexpr int MarkGap = 10;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    SortMarkProvider m_sortMark;
    int m_focusedSection = -1;
};
