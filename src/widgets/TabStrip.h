#pragma once

#include <QTabBar>

#include <functional>
#include <string>
#include <vector>

// A tab strip whose change can be refused: before the selected tab changes to NewTab the change handler is
// asked with AllowChange true, and only if it leaves it true does the selection move. The tab names are
// cell texts (bytes); TabIndex is -1 while no tab is selected.
class TabStrip : public QTabBar {
    Q_OBJECT

public:
    using ChangeHandler = std::function<void(int NewTab, bool& AllowChange)>;

    explicit TabStrip(QWidget* parent = nullptr);

    void setChangeHandler(ChangeHandler handler) { m_onChange = std::move(handler); }

    const std::vector<std::string>& Tabs() const { return m_tabs; }
    // Emptying the tabs sets TabIndex to -1 without asking the change handler.
    void ClearTabs();
    void AddTab(const std::string& name);

    int TabIndex() const { return m_tabIndex; }
    // Setting the current index does nothing; an index outside -1..count-1 fails with "Tab index out of bounds".
    void SetTabIndex(int index);

    int32_t Tag() const { return m_tag; }
    void SetTag(int32_t tag) { m_tag = tag; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // A change the user asked for; the handler may refuse it.
    void requestChange(int index);
    void showSelection();

    ChangeHandler m_onChange;
    std::vector<std::string> m_tabs;
    int m_tabIndex = -1;
    int32_t m_tag = 0;
};
