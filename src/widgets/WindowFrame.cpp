#include "widgets/WindowFrame.h"

#include "widgets/ScreenPlacement.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

WindowFrame::WindowFrame(QWidget* window) : QObject(window), m_window(window) {
    window->installEventFilter(this);
}

bool WindowFrame::frameKnown() const {
    const QWindow* handle = m_window->windowHandle();
    return handle && (!handle->frameMargins().isNull() || (m_window->windowFlags() & Qt::FramelessWindowHint));
}

void WindowFrame::placeAt(const QPoint& framePos) {
    QRect frame = expectedFrame(m_window);
    frame.moveTopLeft(framePos);
    m_placed = keptInside(frame, availableAreaFor(frame));
    m_window->move(m_placed);
    if (frameKnown())
        m_asked.reset();
    else
        m_asked = framePos;
}

QPoint WindowFrame::framePosition() const {
    return m_asked ? m_placed : m_window->pos();
}

void WindowFrame::keepOuterSize(const QSize& size) {
    m_outerSize = size;
    frameMayHaveChanged();
}

bool WindowFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize || type == QEvent::WinIdChange)
            frameMayHaveChanged();
    }
    return QObject::eventFilter(watched, event);
}

void WindowFrame::frameMayHaveChanged() {
    const QWindow* handle = m_window->windowHandle();
    const QMargins margins = handle ? handle->frameMargins() : QMargins();
    if (m_outerSize.isValid()) {
        const QSize inside = m_outerSize.shrunkBy(margins);
        if (m_window->minimumSize() != inside || m_window->maximumSize() != inside)
            m_window->setFixedSize(inside);
    }
    if (!m_asked || !frameKnown())
        return;
    // The frame is there now: it goes where it was asked for, however the window manager placed it meanwhile. The
    // window itself knows its frame first, so it is moved by its frame directly.
    QWindow* window = m_window->windowHandle();
    QRect frame = window->frameGeometry();
    frame.moveTopLeft(*m_asked);
    m_asked.reset();
    const QPoint placed = keptInside(frame, availableAreaFor(frame));
    if (window->framePosition() != placed)
        window->setFramePosition(placed);
}
