#include "app/Form1.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"

#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

namespace {

// A list of two short columns: the fitting makes the window far narrower than any stored width.
const std::string NarrowList = "A,B\r\n1,2\r\n3,4\r\n";
const std::string WideList = "Name,Town,Street,Phone,Fax,Email\r\nAnn Other,Leeds,12 Long Lane,0113 496 0000,"
                             "0113 496 0001,ann@example.org\r\n";

int storedValue(const std::string& settings, const char* key) {
    const QRegularExpression line(QStringLiteral("(?:^|\\n)%1=(-?\\d+)\\r?\\n").arg(QLatin1String(key)));
    const QRegularExpressionMatch match = line.match(QString::fromStdString(settings));
    return match.hasMatch() ? match.captured(1).toInt() : INT_MIN;
}

// Shown and framed: under a window manager the frame comes after the window is mapped, and the test, like a user,
// closes the window only once it stands where it is going to stay.
void waitUntilPlaced(TForm1& form) {
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWindow* window = form.windowHandle();
    QPoint last(INT_MIN, INT_MIN);
    for (int still = 0, tries = 0; still < 15 && tries < 300; ++tries) {
        QTest::qWait(20);
        const QPoint now = window->framePosition();
        still = now == last ? still + 1 : 0;
        last = now;
    }
}

QRect availableArea(const TForm1& form) {
    const QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

// The whole frame, title bar included, lies on the screen's available area.
void expectFrameOnScreen(TForm1& form) {
    const QRect frame = form.windowHandle()->frameGeometry();
    const QRect area = availableArea(form);
    QVERIFY2(frame.top() >= area.top() && frame.left() >= area.left(),
             qPrintable(QStringLiteral("frame at %1,%2").arg(frame.left()).arg(frame.top())));
    QVERIFY2(frame.right() <= area.right() && frame.bottom() <= area.bottom(),
             qPrintable(QStringLiteral("frame ends at %1,%2").arg(frame.right()).arg(frame.bottom())));
}

// Every menu of the menu bar and every tool button is in view: the menu bar needs no "»" for any of them.
void expectBarsWhole(RunningProgram& program) {
    TForm1& form = program.form();
    QMenuBar* bar = form.menuBar();
    auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY2(!extension || !extension->isVisible(), "the menu bar shows \u00bb");
    for (QAction* menu : bar->actions()) {
        const QRect place = bar->actionGeometry(menu);
        QVERIFY2(place.isValid() && bar->rect().contains(place), qPrintable(menu->text()));
    }
    auto* tools = program.find<QWidget>("Panel1");
    for (const char* name : {"SaveBtn", "TelBtn", "RetryBtn", "KeyPadBtn", "EditBtn", "SortBtn", "FindBtn"}) {
        const QRect place = program.find<QToolButton>(name)->geometry();
        QVERIFY2(tools->rect().contains(place) && form.rect().contains(tools->mapTo(&form, place.bottomRight())), name);
    }
}

} // namespace

class TestWindowPlacement : public QObject {
    Q_OBJECT

private slots:
    void storedPlaceRoundTripsOverSeveralStarts_data();
    void storedPlaceRoundTripsOverSeveralStarts();
    void titleBarIsNeverOffScreen_data();
    void titleBarIsNeverOffScreen();
};

void TestWindowPlacement::storedPlaceRoundTripsOverSeveralStarts_data() {
    QTest::addColumn<std::string>("list");
    QTest::newRow("fitted narrower than stored") << NarrowList;
    QTest::newRow("wider list") << WideList;
}

void TestWindowPlacement::storedPlaceRoundTripsOverSeveralStarts() {
    QFETCH(std::string, list);
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList(list);
    program.writeSettings("[Window]\r\nTop=100\r\nLeft=100\r\nWidth=700\r\nHeight=300\r\n");
    int height = 300;
    for (int start = 1; start <= 4; ++start) {
        program.start();
        waitUntilPlaced(program.form());
        // The frame, not the inside, stands where the settings put it.
        QCOMPARE(program.form().windowHandle()->framePosition(), QPoint(100, 100));
        expectBarsWhole(program);
        program.closeMainWindow();
        const std::string settings = program.settings();
        QCOMPARE(storedValue(settings, "Top"), 100);
        QCOMPARE(storedValue(settings, "Left"), 100);
        // The size goes round as it is, too.
        if (start > 1)
            QCOMPARE(storedValue(settings, "Height"), height);
        height = storedValue(settings, "Height");
    }
}

void TestWindowPlacement::titleBarIsNeverOffScreen_data() {
    QTest::addColumn<std::string>("settings");
    QTest::newRow("no settings file") << std::string();
    QTest::newRow("top left corner") << std::string("[Window]\r\nTop=0\r\nLeft=0\r\n");
    QTest::newRow("above and left of the screen") << std::string("[Window]\r\nTop=-200\r\nLeft=-300\r\n");
    QTest::newRow("below and right of the screen") << std::string("[Window]\r\nTop=30000\r\nLeft=30000\r\n");
    QTest::newRow("taller than the screen") << std::string("[Window]\r\nTop=-5\r\nLeft=10\r\nHeight=20000\r\n");
}

void TestWindowPlacement::titleBarIsNeverOffScreen() {
    QFETCH(std::string, settings);
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList(NarrowList);
    if (!settings.empty())
        program.writeSettings(settings);
    program.start();
    waitUntilPlaced(program.form());
    const QRect frame = program.form().windowHandle()->frameGeometry();
    const QRect area = availableArea(program.form());
    QVERIFY2(frame.top() >= area.top() && frame.left() >= area.left(),
             qPrintable(QStringLiteral("frame at %1,%2").arg(frame.left()).arg(frame.top())));
    if (frame.height() <= area.height())
        expectFrameOnScreen(program.form());
    expectBarsWhole(program);
}

QTEST_MAIN(TestWindowPlacement)

#include "tst_WindowPlacement.moc"
