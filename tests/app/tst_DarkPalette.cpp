#include "app/Form1.h"
#include "app/KeyPad.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"
#include "widgets/GridView.h"

#include <QApplication>
#include <QListWidget>
#include <QToolButton>
#include <QtTest>

#include <cmath>

namespace {

// A dark palette as dark desktop themes set it: light text on dark grey, a blue highlight.
QPalette darkPalette() {
    QPalette dark;
    const QColor window(0x35, 0x35, 0x35), base(0x2a, 0x2a, 0x2a), text(0xee, 0xee, 0xee);
    const QColor disabledText(0x7f, 0x7f, 0x7f);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::Button, window);
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
        dark.setColor(group, QPalette::HighlightedText, Qt::black);
        dark.setColor(group, QPalette::Light, QColor(0x4a, 0x4a, 0x4a));
        dark.setColor(group, QPalette::Midlight, QColor(0x42, 0x42, 0x42));
        dark.setColor(group, QPalette::Mid, QColor(0x24, 0x24, 0x24));
        dark.setColor(group, QPalette::Dark, QColor(0x1a, 0x1a, 0x1a));
        dark.setColor(group, QPalette::Shadow, Qt::black);
    }
    dark.setColor(QPalette::Disabled, QPalette::Window, window);
    dark.setColor(QPalette::Disabled, QPalette::Base, window);
    dark.setColor(QPalette::Disabled, QPalette::Button, window);
    dark.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    dark.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    dark.setColor(QPalette::Disabled, QPalette::Light, QColor(0x4a, 0x4a, 0x4a));
    return dark;
}

// The contrast ratio of two colours as the accessibility guidelines measure it: 1 for the same, 21 for black on
// white.
double luminance(const QColor& colour) {
    const auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How many pixels of the area stand out from the colour at its corner by at least the ratio.
int pixelsStandingOut(const QImage& image, const QRect& area, double ratio) {
    const QColor background = image.pixelColor(area.topLeft());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += contrast(image.pixelColor(x, y), background) >= ratio;
    return count;
}

const char* const ToolButtons[] = {"SaveBtn", "TelBtn", "RetryBtn", "KeyPadBtn", "EditBtn", "SortBtn", "FindBtn"};

// Every tool picture on the bar, as the user sees it, shows a shape of its own: enough pixels that stand out from
// the bar as much as pictures should (3:1, the guidelines' ratio), or for a disabled button nearly as much as the
// palette's greyed text does.
void expectToolPicturesStandOut(RunningProgram& program) {
    auto* bar = program.find<QWidget>("Panel1");
    const QImage shown = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPalette& palette = bar->palette();
    const double greyed =
        0.9 * contrast(palette.color(QPalette::Disabled, QPalette::ButtonText), palette.color(QPalette::Window));
    for (const char* name : ToolButtons) {
        const auto* button = program.find<QToolButton>(name);
        const QRect area = button->geometry();
        QVERIFY2(bar->rect().contains(area), name);
        const bool enabled = button->isEnabled();
        const int count = pixelsStandingOut(shown, area, enabled ? 3.0 : std::min(1.8, greyed));
        QVERIFY2(
            count >= 24,
            qPrintable(
                QStringLiteral("%1 (%2): %3 pixels stand out").arg(name, enabled ? "enabled" : "disabled").arg(count)));
    }
}

// The palette the desktop gives while the test runs, put back afterwards.
class DesktopPalette {
public:
    DesktopPalette() : m_saved(QApplication::palette()) {}
    ~DesktopPalette() { QApplication::setPalette(m_saved); }
    void set(const QPalette& palette) {
        QApplication::setPalette(palette);
        QCoreApplication::processEvents();
    }

private:
    QPalette m_saved;
};

} // namespace

class TestDarkPalette : public QObject {
    Q_OBJECT

private slots:
    void toolPicturesStandOutFromTheBar_data();
    void toolPicturesStandOutFromTheBar();
    void picturesFollowAPaletteChangedWhileRunning();
    void listAndHistoryTakeThePalettesColours();
};

void TestDarkPalette::toolPicturesStandOutFromTheBar_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("modemEnabled");
    QTest::newRow("light, modem off") << false << false;
    QTest::newRow("dark, modem off") << true << false;
    QTest::newRow("dark, dialling enabled") << true << true;
}

void TestDarkPalette::toolPicturesStandOutFromTheBar() {
    QFETCH(bool, dark);
    QFETCH(bool, modemEnabled);
    DesktopPalette desktop;
    if (dark)
        desktop.set(darkPalette());
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList("Name,Phone\r\nAnn,1\r\n");
    // A port that is not there: the modem is enabled, its initialisation only warns.
    if (modemEnabled)
        program.writeSettings("[Modem]\r\nEnabled=1\r\n[Ports]\r\nCOM1=" + program.folder().path().toStdString() +
                              "/no-such-port\r\n");
    program.start();
    QCOMPARE(program.find<QToolButton>("TelBtn")->isEnabled(), modemEnabled);
    expectToolPicturesStandOut(program);
}

void TestDarkPalette::picturesFollowAPaletteChangedWhileRunning() {
    DesktopPalette desktop;
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.start();
    desktop.set(darkPalette());
    expectToolPicturesStandOut(program);
}

void TestDarkPalette::listAndHistoryTakeThePalettesColours() {
    DesktopPalette desktop;
    desktop.set(darkPalette());
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList("Name,Phone\r\nAnn,1\r\n");
    program.start();

    // The designed black of the grid's font is the palette's text colour, light on the dark base.
    auto* grid = program.find<GridView>("DataGrid");
    QCOMPARE(grid->textColour(), darkPalette().color(QPalette::Text));
    const QImage cells = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(pixelsStandingOut(cells, QRect(QPoint(0, 0), grid->CellRect(1, 1).size()), 4.5) > 10);

    // The keypad's history is set apart from the field below it in the palette's own colours.
    TKeyPad& keyPad = program.program().KeyPad();
    auto* history = keyPad.findChild<QListWidget*>("HistoryBox");
    keyPad.show();
    QVERIFY(QTest::qWaitForWindowExposed(&keyPad));
    history->addItem(QStringLiteral("0123 456"));
    const auto shown = [history] {
        return history->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // The item is laid out once the events have run.
    QTRY_VERIFY(pixelsStandingOut(shown(), QRect(0, 0, history->viewport()->width(), 16), 4.5) > 10);
    const QImage list = shown();
    QCOMPARE(list.pixelColor(list.width() - 2, list.height() - 2), darkPalette().color(QPalette::Button));
    QCOMPARE(history->palette().color(QPalette::Text), darkPalette().color(QPalette::ButtonText));
    keyPad.close();
}

QTEST_MAIN(TestDarkPalette)

#include "tst_DarkPalette.moc"
