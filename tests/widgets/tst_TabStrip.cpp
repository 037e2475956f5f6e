#include "widgets/TabStrip.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QtTest>

#include <string>
#include <vector>

namespace {

// "All" and then "t1" to "t<n>", as a list with a tab of its own for every entry gives them.
std::vector<std::string> numberedTabs(int n) {
    std::vector<std::string> names{"All"};
    for (int i = 1; i <= n; ++i)
        names.push_back("t" + std::to_string(i));
    return names;
}

// A shown strip that allows every change and notes what it was asked.
struct ShownStrip {
    explicit ShownStrip(int tabs) {
        strip.setChangeHandler([this](int newTab, bool&) { asked.push_back(newTab); });
        strip.SetTabs(numberedTabs(tabs));
        strip.SetTabIndex(0);
        asked.clear();
        strip.resize(600, 22);
        strip.show();
        if (!QTest::qWaitForWindowExposed(&strip))
            qWarning("strip not shown");
    }
    // What the bar shows, tab by tab.
    QStringList shown() const {
        QStringList texts;
        for (int i = 0; i < strip.count(); ++i)
            texts << strip.tabText(i);
        return texts;
    }
    void click(int barIndex) { QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.tabRect(barIndex).center()); }

    TabStrip strip;
    std::vector<int> asked;
};

QStringList run(int first, int last) {
    QStringList texts;
    for (int i = first; i <= last; ++i)
        texts << QStringLiteral("t%1").arg(i);
    return texts;
}

} // namespace

class TestTabStrip : public QObject {
    Q_OBJECT

private slots:
    void fewTabsAreAllOnTheBar();
    void manyTabsShowARunAtATime();
    void hiddenTabIsShownWhenSelected();
    void screenReaderMovesTheRunToo();
};

void TestTabStrip::fewTabsAreAllOnTheBar() {
    ShownStrip shown(TabStrip::ShownTabs);
    QCOMPARE(shown.shown(), QStringList{"All"} + run(1, TabStrip::ShownTabs));
    shown.click(TabStrip::ShownTabs);
    QCOMPARE(shown.asked, std::vector<int>{TabStrip::ShownTabs});
    QCOMPARE(shown.strip.TabIndex(), TabStrip::ShownTabs);
    QCOMPARE(shown.strip.currentIndex(), TabStrip::ShownTabs);
}

// A list with 16,000 tabs: the bar holds "All", a run of them and one tab for the rest; picking that one moves the
// run on and selects nothing, and a tab picked then is asked for by its own number.
void TestTabStrip::manyTabsShowARunAtATime() {
    ShownStrip shown(16000);
    QCOMPARE(shown.strip.Tabs().size(), size_t(16001));
    QCOMPARE(shown.shown(), QStringList{"All"} + run(1, 100) + QStringList{"15,900 more »"});

    shown.click(shown.strip.count() - 1);
    QCOMPARE(shown.shown(), (QStringList{"All", "« 100 more"} + run(101, 200) + QStringList{"15,800 more »"}));
    QVERIFY(shown.asked.empty());
    QCOMPARE(shown.strip.TabIndex(), 0);
    QCOMPARE(shown.strip.currentIndex(), 0);

    shown.click(2);
    QCOMPARE(shown.asked, std::vector<int>{101});
    QCOMPARE(shown.strip.TabIndex(), 101);
    QCOMPARE(shown.strip.tabText(shown.strip.currentIndex()), QStringLiteral("t101"));

    // Back: the selected tab is then among those the first tab stands for, which shows as selected.
    shown.click(1);
    QCOMPARE(shown.shown(), QStringList{"All"} + run(1, 100) + QStringList{"15,900 more »"});
    QCOMPARE(shown.strip.currentIndex(), shown.strip.count() - 1);
    QCOMPARE(shown.strip.TabIndex(), 101);

    // The run never goes past the last tab.
    for (int i = 0; i < 160; ++i)
        shown.click(shown.strip.count() - 1);
    QCOMPARE(shown.shown(), (QStringList{"All", "« 15,900 more"} + run(15901, 16000)));
}

// However a tab outside the run comes to be selected (the keys, the program), the run moves to show it.
void TestTabStrip::hiddenTabIsShownWhenSelected() {
    ShownStrip shown(1000);
    shown.strip.SetTabIndex(100);
    shown.strip.setFocus();
    QTest::keyClick(&shown.strip, Qt::Key_Right);
    QCOMPARE(shown.asked, (std::vector<int>{100, 101}));
    QCOMPARE(shown.strip.TabIndex(), 101);
    QCOMPARE(shown.strip.tabText(shown.strip.currentIndex()), QStringLiteral("t101"));

    shown.strip.SetTabIndex(700);
    QCOMPARE(shown.strip.tabText(shown.strip.currentIndex()), QStringLiteral("t700"));
    QCOMPARE(shown.shown().mid(1, 1), QStringList{"« 649 more"});
    shown.strip.SetTabIndex(0);
    QCOMPARE(shown.strip.currentIndex(), 0);
    QVERIFY_THROWS_EXCEPTION(std::exception, shown.strip.SetTabIndex(1001));
}

void TestTabStrip::screenReaderMovesTheRunToo() {
    ShownStrip shown(1000);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(&shown.strip);
    QVERIFY(bar);
    QAccessibleInterface* more = nullptr;
    for (int i = 0; i < bar->childCount(); ++i)
        if (bar->child(i)->role() == QAccessible::PageTab && bar->child(i)->text(QAccessible::Name) == "900 more »")
            more = bar->child(i);
    QVERIFY(more && more->actionInterface());
    more->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(shown.shown().mid(0, 3), (QStringList{"All", "« 100 more", "t101"}));
    QVERIFY(shown.asked.empty());
    QCOMPARE(shown.strip.currentIndex(), 0);
}

QTEST_MAIN(TestTabStrip)
#include "tst_TabStrip.moc"
