#include "widgets/WindowFrame.h"

#include "widgets/ScreenPlacement.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// How long the window must stay still before its frame is taken to be where the window manager put it, and how often
// a frame that missed its place is moved again.
constexpr int SettleMs = 60;
constexpr int MaxRequests = 4;
// How often a frame that has not come yet is looked for, SettleMs apart.
constexpr int MaxWaits = 50;

} // namespace

WindowFrame::WindowFrame(QWidget* window) : QObject(window), m_window(window) {
    window->installEventFilter(this);
    m_settled.setSingleShot(true);
    m_settled.setInterval(SettleMs);
    connect(&m_settled, &QTimer::timeout, this, &WindowFrame::checkPlace);
}

bool WindowFrame::frameKnown() const {
    const QWindow* handle = m_window->windowHandle();
    return handle && (!handle->frameMargins().isNull() || (m_window->windowFlags() & Qt::FramelessWindowHint));
}

void WindowFrame::placeAt(const QPoint& framePos) {
    QRect frame = expectedFrame(m_window);
    frame.moveTopLeft(framePos);
    const QRect area = availableAreaFor(frame);
    // A frame larger than the screen would push its title bar or its edges off it.
    const QSize border = frame.size() - m_window->size();
    const QSize fitted = m_window->size().boundedTo(area.size() - border).expandedTo(m_window->minimumSize());
    if (fitted != m_window->size()) {
        m_window->resize(fitted);
        frame.setSize(fitted + border);
    }
    m_placed = keptInside(frame, area);
    m_requests = 0;
    m_waits = 0;
    if (frameKnown()) {
        m_asked.reset();
        m_target = m_placed;
        m_requested = m_placed;
        m_window->windowHandle()->setFramePosition(m_placed);
        m_settled.start();
    } else {
        m_window->move(m_placed);
        m_asked = framePos;
        m_target.reset();
    }
}

QPoint WindowFrame::framePosition() const {
    if (m_asked)
        return m_placed;
    if (m_target)
        return *m_target;
    return m_window->pos();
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
    // A frame that comes without moving the window brings no event of its own: it is looked for a while.
    if (m_asked || m_target)
        m_settled.start();
}

void WindowFrame::checkPlace() {
    QWindow* window = m_window->windowHandle();
    if (!window || !m_window->isVisible())
        return;
    if (m_asked) {
        if (!frameKnown()) {
            if (++m_waits < MaxWaits)
                m_settled.start();
            return;
        }
        // The frame is there now: it goes where it was asked for, however the window manager placed it
        // meanwhile.
        QRect frame = window->frameGeometry();
        frame.moveTopLeft(*m_asked);
        m_asked.reset();
        m_target = keptInside(frame, availableAreaFor(frame));
        m_requested = *m_target;
        m_requests = 1;
        window->setFramePosition(*m_target);
        m_settled.start();
        return;
    }
    if (!m_target)
        return;
    const QPoint missed = *m_target - window->framePosition();
    if (missed.isNull() || m_requests >= MaxRequests) {
        m_target.reset();
        return;
    }
    // Asked again by what the last request missed, the frame lands where it belongs whichever way the position was
    // taken.
    m_requested += missed;
    ++m_requests;
    window->setFramePosition(m_requested);
    m_settled.start();
}
