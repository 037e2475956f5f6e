#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

// The available area (the screen less its panels) of the screen a window's frame lies on: the one under the
// frame's top-left corner, else under its centre, else the primary screen.
QRect availableAreaFor(const QRect& frame);

// The top-left corner that keeps the frame inside the area. A frame larger than the area starts at the area's top
// or left edge, so its title bar stays on screen.
QPoint keptInside(const QRect& frame, const QRect& area);

// The frame of a window as it will be on screen: its inside grown by the frame once the window manager has drawn
// one, else by an ordinary title bar and border, so that a window is never placed with its title bar off the edge.
QRect expectedFrame(const QWidget* window);

// Places a window (by its frame) right of, left of or below the rectangle, whichever is the first to fit on the
// screen without covering it. Returns false, leaving the window alone, when none fits.
bool placeBeside(QWidget* window, const QRect& avoid);
