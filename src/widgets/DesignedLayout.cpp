#include "widgets/DesignedLayout.h"

#include "widgets/DesktopFont.h"

#include <QEvent>
#include <QWidget>

DesignedLayout::DesignedLayout(QWidget* window, DialogUnits::Metrics designedFont)
    : QObject(window), m_window(window), m_designedFont(designedFont) {
    window->installEventFilter(this);
}

QFont DesignedLayout::dialogFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(true);
    return atDesktopSize(font);
}

void DesignedLayout::place(QWidget* control, const QRect& designed) {
    m_placed.push_back({control, designed, false});
    control->setGeometry(units().rect(designed));
}

void DesignedLayout::placeLabel(QWidget* label, const QPoint& designed) {
    m_placed.push_back({label, QRect(designed, QSize()), true});
    label->move(units().point(designed.x(), designed.y()));
    label->adjustSize();
}

void DesignedLayout::setClientSize(const QSize& designed) {
    m_clientSize = designed;
    m_window->setFixedSize(units().size(designed.width(), designed.height()));
}

void DesignedLayout::onLayout(std::function<void(const DialogUnits&)> apply) {
    m_onLayout = std::move(apply);
    m_onLayout(units());
}

DialogUnits DesignedLayout::units() const {
    return DialogUnits(m_window->font(), m_designedFont);
}

void DesignedLayout::apply() {
    const DialogUnits scaled = units();
    for (const Placed& placed : m_placed) {
        if (placed.label) {
            placed.control->move(scaled.point(placed.designed.left(), placed.designed.top()));
            placed.control->adjustSize();
        } else {
            placed.control->setGeometry(scaled.rect(placed.designed));
        }
    }
    if (m_clientSize.isValid())
        m_window->setFixedSize(scaled.size(m_clientSize.width(), m_clientSize.height()));
    if (m_onLayout)
        m_onLayout(scaled);
}

bool DesignedLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::FontChange)
        apply();
    return QObject::eventFilter(watched, event);
}
