#include "support/GridMenus.h"

#include "app/Form1.h"
#include "support/RunningProgram.h"
#include "widgets/TabStrip.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>

QMenu* rightClickCell(RunningProgram& program, int col, int row) {
    QMenu* menu = program.popupMenu();
    menu->hide();
    program.clickCell(col, row, Qt::RightButton);
    return menu->isVisible() ? menu : nullptr;
}

void pickMenuItem(QMenu* menu, QAction* item) {
    QVERIFY(menu && menu->isVisible());
    const QRect place = menu->actionGeometry(item);
    QVERIFY2(place.isValid(), qPrintable(item->objectName()));
    QTest::mouseMove(menu, place.center());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, place.center());
}

void runPopupCommand(RunningProgram& program, int col, int row, QAction* item) {
    QMenu* menu = rightClickCell(program, col, row);
    QVERIFY2(menu, "no popup menu opened");
    pickMenuItem(menu, item);
    QVERIFY(!menu->isVisible());
}

void switchEditModeOn(RunningProgram& program) {
    program.click("EditBtn");
    QVERIFY(program.button("EditBtn")->isChecked());
}

void typeIntoFocus(const QString& text) {
    for (const QChar ch : text) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target, "nothing has the keyboard focus");
        if (ch.unicode() < 0x80)
            QTest::keyClick(target, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void pressKey(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "nothing has the keyboard focus");
    QTest::keyClick(target, key);
    // An editor commits on Enter through the event loop.
    QCoreApplication::processEvents();
}

QStringList tabNames(const TabStrip& tabs) {
    QStringList names;
    for (int i = 0; i < tabs.count(); ++i)
        names << tabs.tabText(i);
    return names;
}
