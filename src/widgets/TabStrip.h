#pragma once

#include <QTabBar>

#include <functional>
#include <string>
#include <vector>

// A tab strip whose change can be refused: before the selected tab changes to NewTab the change handler is
// asked with AllowChange true, and only if it leaves it true does the selection move. The tab names are
// cell texts (bytes); TabIndex is -1 while no tab is selected.
//
// A list may name thousands of tabs, and the bar lays all its tabs out again for each one added, so it holds at
// most ShownTabs of them besides the first ("All"): a run of consecutive tabs, with a tab at either end that stands
// for those before or after it ("« 1,234 more", "1,234 more »") and moves the run on when it is picked. With no
// more tabs than that the bar holds them all, and its indexes are the tabs' own.
class TabStrip : public QTabBar {
    Q_OBJECT

public:
    using ChangeHandler = std::function<void(int NewTab, bool& AllowChange)>;

    static constexpr int ShownTabs = 100;

    explicit TabStrip(QWidget* parent = nullptr);

    void setChangeHandler(ChangeHandler handler) { m_onChange = std::move(handler); }

    const std::vector<std::string>& Tabs() const { return m_tabs; }
    // All the tabs at once. TabIndex becomes -1 without asking the change handler.
    void SetTabs(std::vector<std::string> names);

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
    // What a tab of the bar stands for: a tab of the strip, or the tabs before or after the run.
    enum class Standing { Tab, Earlier, Later };
    struct BarTab {
        Standing standing;
        int index;
    };

    BarTab barTab(int barIndex) const;
    // The bar's tab that shows the strip's tab: itself, or the one that stands for it.
    int barIndexOf(int index) const;
    // A tab of the bar was picked: a tab of the strip is asked for, the others move the run on.
    void picked(const BarTab& tab);
    void moveRun(Standing towards);
    // A change the user asked for; the handler may refuse it.
    void requestChange(int index);
    void showRun(int first);
    void fillBar();
    void showSelection();

    ChangeHandler m_onChange;
    std::vector<std::string> m_tabs;
    // The run the bar shows: tabs m_first up to, not including, m_last.
    int m_first = 1;
    int m_last = 1;
    int m_tabIndex = -1;
    int32_t m_tag = 0;
};
