#include "app/Form1.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTextBrowser>
#include <QtTest>

namespace {

QWidget* topLevel(const char* objectName) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(objectName))
            return widget;
    return nullptr;
}

QAccessibleInterface* accessible(QWidget* widget) {
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void windowsAreAnnouncedByRoleAndName();
};

// What a screen reader is told about the windows and controls that once had no name, or a padded one.
void TestAccessibility::windowsAreAnnouncedByRoleAndName() {
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList("Name,Phone\r\nAnn,1\r\n");
    program.start();

    QAccessibleInterface* modem = accessible(topLevel("ModemDlg")->findChild<QCheckBox*>("ModemEnable"));
    QVERIFY(modem);
    QCOMPARE(modem->text(QAccessible::Name), QStringLiteral("Enable Modem"));

    program.find<QAction>("About")->trigger();
    QAccessibleInterface* about = accessible(topLevel("Form2"));
    QVERIFY(about);
    QCOMPARE(about->role(), QAccessible::Dialog);
    QCOMPARE(about->text(QAccessible::Name), QStringLiteral("About Dialdex"));

    program.find<QAction>("Help")->trigger();
    auto* viewer = program.find<QWidget>("HelpViewer");
    QAccessibleInterface* help = accessible(viewer);
    QVERIFY(help);
    QCOMPARE(help->role(), QAccessible::Dialog);
    QCOMPARE(help->text(QAccessible::Name), QStringLiteral("Dialdex Help"));
    QAccessibleInterface* text = accessible(viewer->findChild<QTextBrowser*>("HelpBrowser"));
    QVERIFY(text);
    QCOMPARE(text->text(QAccessible::Name), QStringLiteral("Help text"));
}

QTEST_MAIN(TestAccessibility)

#include "tst_Accessibility.moc"
