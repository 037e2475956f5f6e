#include "widgets/DialogUnits.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

DialogUnits::DialogUnits(const QFont& font, Metrics designed) {
    const QFontMetricsF metrics(font);
    const double averageWidth =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    m_x = std::max(1.0, averageWidth / designed.averageWidth);
    m_y = std::max(1.0, metrics.height() / designed.height);
}

int DialogUnits::x(int designed) const {
    return static_cast<int>(std::lround(designed * m_x));
}

int DialogUnits::y(int designed) const {
    return static_cast<int>(std::lround(designed * m_y));
}

QRect DialogUnits::rect(const QRect& designed) const {
    // Edges are scaled, not sizes, so neighbours that touched in the design still touch.
    const int left = x(designed.left());
    const int top = y(designed.top());
    return {left, top, x(designed.left() + designed.width()) - left, y(designed.top() + designed.height()) - top};
}
