#include "widgets/TabStrip.h"

#include "core/DialdexError.h"
#include "core/NumberText.h"
#include "io/CellCodec.h"
#include "widgets/ErrorBoundary.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <algorithm>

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
    connect(this, &QTabBar::currentChanged, this, [this](int barIndex) {
        if (barIndex == barIndexOf(m_tabIndex))
            return;
        showSelection();
        const BarTab tab = barTab(barIndex);
        if (tab.standing == Standing::Tab) {
            picked(tab);
            return;
        }
        // The bar is still at work on its own change: the run moves once it is done.
        QMetaObject::invokeMethod(
            this, [this, standing = tab.standing] { moveRun(standing); }, Qt::QueuedConnection);
    });
}

void TabStrip::SetTabs(std::vector<std::string> names) {
    m_tabs = std::move(names);
    m_tabIndex = -1;
    showRun(1);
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
    if (index > 0 && (index < m_first || index >= m_last))
        showRun(index - ShownTabs / 2);
    else
        showSelection();
}

TabStrip::BarTab TabStrip::barTab(int barIndex) const {
    if (barIndex == 0)
        return {Standing::Tab, 0};
    int inRun = barIndex - 1;
    if (m_first > 1 && inRun-- == 0)
        return {Standing::Earlier, -1};
    if (inRun < m_last - m_first)
        return {Standing::Tab, m_first + inRun};
    return {Standing::Later, -1};
}

int TabStrip::barIndexOf(int index) const {
    if (index <= 0)
        return index;
    const int runStart = m_first > 1 ? 2 : 1;
    if (index < m_first)
        return 1;
    return runStart + std::min(index, m_last) - m_first;
}

void TabStrip::picked(const BarTab& tab) {
    if (tab.standing == Standing::Tab)
        requestChange(tab.index);
    else
        moveRun(tab.standing);
}

void TabStrip::moveRun(Standing towards) {
    if (towards == Standing::Earlier)
        showRun(m_first - ShownTabs);
    else if (towards == Standing::Later)
        showRun(m_last);
}

void TabStrip::showRun(int first) {
    const int tabs = static_cast<int>(m_tabs.size());
    m_first = std::clamp(first, 1, std::max(1, tabs - ShownTabs));
    m_last = std::max(m_first, std::min(tabs, m_first + ShownTabs));
    fillBar();
}

void TabStrip::fillBar() {
    const QSignalBlocker block(this);
    while (count() > 0)
        removeTab(count() - 1);
    if (m_tabs.empty())
        return;
    addTab(literalTabText(m_tabs.front()));
    if (m_first > 1)
        addTab(QStringLiteral("« %1 more").arg(QString::fromStdString(dialdex::withThousands(m_first - 1))));
    for (int i = m_first; i < m_last; ++i)
        addTab(literalTabText(m_tabs[static_cast<size_t>(i)]));
    const int after = static_cast<int>(m_tabs.size()) - m_last;
    if (after > 0)
        addTab(QStringLiteral("%1 more »").arg(QString::fromStdString(dialdex::withThousands(after))));
    showSelection();
}

void TabStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QTabBar::mousePressEvent(event);
        return;
    }
    const int barIndex = tabAt(event->position().toPoint());
    if (barIndex >= 0)
        picked(barTab(barIndex));
    event->accept();
}

void TabStrip::keyPressEvent(QKeyEvent* event) {
    int index = m_tabIndex;
    switch (event->key()) {
    case Qt::Key_Left:
        index = std::max(0, m_tabIndex - 1);
        break;
    case Qt::Key_Right:
        index = std::min(static_cast<int>(m_tabs.size()) - 1, m_tabIndex + 1);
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
    if (m_tabIndex >= 0)
        setCurrentIndex(barIndexOf(m_tabIndex));
}
