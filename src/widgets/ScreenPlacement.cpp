#include "widgets/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Room for a window manager's frame that has not been drawn yet: a title bar and a thin border.
constexpr int AssumedTitleBar = 30;
constexpr int AssumedBorder = 4;

} // namespace

QRect availableAreaFor(const QRect& frame) {
    const QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
    if (!screen)
        screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : frame;
}

QPoint keptInside(const QRect& frame, const QRect& area) {
    const int left = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    return {left, top};
}

QRect expectedFrame(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    const QMargins margins = handle ? handle->frameMargins() : QMargins();
    if (!margins.isNull() || (window->windowFlags() & Qt::FramelessWindowHint))
        return handle ? handle->frameGeometry() : window->frameGeometry();
    const QSize inside = window->size();
    return {window->pos(),
            QSize(inside.width() + 2 * AssumedBorder, inside.height() + AssumedTitleBar + AssumedBorder)};
}

bool placeBeside(QWidget* window, const QRect& avoid) {
    const QRect frame = expectedFrame(window);
    const QRect area = availableAreaFor(avoid);
    const QPoint candidates[] = {
        {avoid.right() + 1, avoid.top()},
        {avoid.left() - frame.width(), avoid.top()},
        {avoid.left(), avoid.bottom() + 1},
    };
    for (const QPoint& corner : candidates) {
        QRect placed(corner, frame.size());
        // Slid along the edge it stands on, it may still fit where the rectangle's own corner would not.
        placed.moveTopLeft(keptInside(placed, area));
        if (area.contains(placed) && !placed.intersects(avoid)) {
            window->move(placed.topLeft());
            return true;
        }
    }
    return false;
}
