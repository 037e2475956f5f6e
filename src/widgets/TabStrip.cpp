#include "widgets/TabStrip.h"

#include "core/DialdexError.h"
#include "io/CellCodec.h"
#include "widgets/ErrorBoundary.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

using dialdex::cellDisplayText;

using dialdex::DialdexError;

namespace {

// A tab shows its name as it is: an "&" in it is no access letter.
QString literalTabText(const std::string& name) {
    return cellDisplayText(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

TabStrip::TabStrip(QWidget* parent) : QTabBar(parent) {
    setExpanding(false);
    setDrawBase(false);
    setUsesScrollButtons(true);
    // Whatever else moves the bar's own selection (a screen reader's press on a tab, say) only asks for the change:
    // the shown tab stays until the change handler allows it. Our own moves of the selection are not signalled.
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (index == m_tabIndex)
            return;
        showSelection();
        requestChange(index);
    });
}

void TabStrip::ClearTabs() {
    const QSignalBlocker block(this);
    m_tabs.clear();
    m_tabIndex = -1;
    while (count() > 0)
        removeTab(count() - 1);
}

void TabStrip::AddTab(const std::string& name) {
    const QSignalBlocker block(this);
    m_tabs.push_back(name);
    addTab(literalTabText(name));
    showSelection();
}

void TabStrip::SetTabIndex(int index) {
    if (index == m_tabIndex)
        return;
    if (index < -1 || index >= static_cast<int>(m_tabs.size()))
        throw DialdexError("Tab index out of bounds");
    bool allowChange = true;
    if (m_onChange)
        m_onChange(index, allowChange);
    if (!allowChange)
        return;
    m_tabIndex = index;
    showSelection();
}

void TabStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QTabBar::mousePressEvent(event);
        return;
    }
    const int index = tabAt(event->position().toPoint());
    if (index >= 0)
        requestChange(index);
    event->accept();
}

void TabStrip::keyPressEvent(QKeyEvent* event) {
    int index = m_tabIndex;
    switch (event->key()) {
    case Qt::Key_Left:
        index = std::max(0, m_tabIndex - 1);
        break;
    case Qt::Key_Right:
        index = std::min(count() - 1, m_tabIndex + 1);
        break;
    default:
        QTabBar::keyPressEvent(event);
        return;
    }
    requestChange(index);
    event->accept();
}

void TabStrip::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

void TabStrip::requestChange(int index) {
    runGuarded([&] { SetTabIndex(index); });
}

void TabStrip::showSelection() {
    const QSignalBlocker block(this);
    if (m_tabIndex >= 0 && m_tabIndex < count())
        setCurrentIndex(m_tabIndex);
}
