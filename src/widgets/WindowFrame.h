#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QTimer>

#include <optional>

class QWidget;

// Keeps a top-level window's frame where and as large as the program asks, whatever frame the window manager
// draws. A window manager often frames a window only after it is shown, and may until then put the window's
// inside where its frame was asked for; so a position is held until the frame is known and is then applied to the
// frame, inside the screen's available area. Window managers and Qt do not always agree on whether a position given
// to a framed window is the frame's or the inside's, so once the window has stopped moving its frame is looked at
// and moved again by what it missed, until it stands where it was asked.
class WindowFrame : public QObject {
    Q_OBJECT

public:
    // Watches window, which owns the watcher.
    explicit WindowFrame(QWidget* window);

    // Puts the frame's top-left corner at framePos, moved as little as needed to keep the whole frame (its title
    // bar above all) on screen.
    void placeAt(const QPoint& framePos);
    // Where the frame is: where it was put, as long as the window manager has not framed the window yet.
    QPoint framePosition() const;

    // Keeps the window's outer size, frame included, at size: its inside is that less the frame.
    void keepOuterSize(const QSize& size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void frameMayHaveChanged();
    bool frameKnown() const;
    void checkPlace();

    QWidget* m_window;
    // While the frame is not known: the position asked for, and where the window was put for now.
    std::optional<QPoint> m_asked;
    QPoint m_placed;
    QSize m_outerSize;
    // Once the frame is known: where it must stand, the position last asked of the window system for it, and how
    // often it was asked.
    std::optional<QPoint> m_target;
    QPoint m_requested;
    int m_requests = 0;
    int m_waits = 0;
    // Runs when the window has had no move for a moment, so passing states of the framing are not taken for its
    // place.
    QTimer m_settled;
};
