#pragma once

#include <QRect>

class QFont;

// A window's designed coordinates scaled to the font it is shown in, the way dialog units work: horizontal values by
// the ratio of the font's average character width to the designed font's, vertical ones by the ratio of the
// heights. A font no larger than the designed one keeps the designed places, so pictures never crowd the text.
class DialogUnits {
public:
    // A designed font's dialog base units: the average width of "A" to "Z" and "a" to "z", and the height.
    struct Metrics {
        double averageWidth;
        double height;
    };
    // "MS Sans Serif" 8 point (11 pixels high) at 96 pixels per inch, the classic dialog font: base units 6 x 13,
    // one dialog unit being 1.5 pixels across and 1.625 down, as Windows maps dialogs in that font.
    static constexpr Metrics MsSansSerif{6.0, 13.0};
    // The "System" font at 96 pixels per inch (13 pixels high without its leading): base units 8 x 16, the values
    // Windows reports for dialogs in the system font.
    static constexpr Metrics System{8.0, 16.0};

    DialogUnits(const QFont& font, Metrics designed);

    int x(int designed) const;
    int y(int designed) const;
    QPoint point(int left, int top) const { return {x(left), y(top)}; }
    QSize size(int width, int height) const { return {x(width), y(height)}; }
    QRect rect(const QRect& designed) const;

private:
    double m_x;
    double m_y;
};
