#include "app/Form1.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"
#include "widgets/GridView.h"
#include "widgets/TabStrip.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

namespace {

constexpr int DesktopPixels = 20;

QWidget* topLevel(const char* objectName) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(objectName))
            return widget;
    return nullptr;
}

// A desktop whose text the user has made large, for the length of a test.
class LargeDesktopFont {
public:
    LargeDesktopFont() : m_saved(QApplication::font()) {
        QFont large(QStringLiteral("DejaVu Sans"));
        large.setPixelSize(DesktopPixels);
        QApplication::setFont(large);
    }
    ~LargeDesktopFont() { QApplication::setFont(m_saved); }

private:
    QFont m_saved;
};

std::string storedFont(const std::string& settings) {
    const size_t at = settings.find("Font=");
    return at == std::string::npos ? std::string() : settings.substr(at + 5, settings.find('\r', at) - at - 5);
}

} // namespace

class TestLargeFonts : public QObject {
    Q_OBJECT

private slots:
    void gridAndTabsTakeTheDesktopSize_data();
    void gridAndTabsTakeTheDesktopSize();
    void dialogsScaleWithTheDesktopFont();
};

void TestLargeFonts::gridAndTabsTakeTheDesktopSize_data() {
    QTest::addColumn<std::string>("settings");
    QTest::addColumn<int>("gridPixels");
    QTest::addColumn<std::string>("written");
    QTest::newRow("no font stored") << std::string() << DesktopPixels << std::string("MS Sans Serif,clBlack,8,d,");
    QTest::newRow("the designed font stored") << std::string("[Window]\r\nFont=MS Sans Serif,clBlack,8,d,\r\n")
                                              << DesktopPixels << std::string("MS Sans Serif,clBlack,8,d,");
    // A font the user chose is kept at its size.
    QTest::newRow("a chosen font") << std::string("[Window]\r\nFont=DejaVu Sans,clNavy,9,d,b\r\n") << 12
                                   << std::string("DejaVu Sans,clNavy,9,d,b");
}

void TestLargeFonts::gridAndTabsTakeTheDesktopSize() {
    QFETCH(std::string, settings);
    QFETCH(int, gridPixels);
    QFETCH(std::string, written);
    LargeDesktopFont desktop;
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.writePhoneList("Name,Phone,Tab\r\nAnn,1,Work\r\nBob,2,Home\r\n");
    if (!settings.empty())
        program.writeSettings(settings);
    program.start();

    auto* grid = program.find<GridView>("DataGrid");
    QCOMPARE(grid->font().pixelSize(), gridPixels);
    // The rows and columns are measured in the font shown.
    QVERIFY(grid->DefaultRowHeight() >= QFontMetrics(grid->font()).height());
    auto* tabs = program.find<TabStrip>("TabSet");
    QCOMPARE(tabs->font().pixelSize(), DesktopPixels);
    QVERIFY(tabs->height() >= QFontMetrics(tabs->font()).height());

    // The close writes the font as stored, or as designed, never the desktop's.
    program.closeMainWindow();
    QCOMPARE(storedFont(program.settings()), written);
}

void TestLargeFonts::dialogsScaleWithTheDesktopFont() {
    LargeDesktopFont desktop;
    ScriptedDialogs dialogs;
    RunningProgram program;
    program.start();
    for (const char* name : {"ModemDlg", "KeyPad", "Form2"}) {
        QWidget* dialog = topLevel(name);
        QVERIFY2(dialog, name);
        QCOMPARE(dialog->font().pixelSize(), DesktopPixels);
    }
    // Laid out in dialog units of that font: the designed 89 x 33 button grows with it and holds its caption.
    auto* ok = topLevel("ModemDlg")->findChild<QPushButton*>("OKbtn");
    QVERIFY(ok->width() > 89 && ok->height() > 33);
    QVERIFY(ok->height() >= QFontMetrics(ok->font()).height());
    QVERIFY(topLevel("Form2")->width() > 378);
}

QTEST_MAIN(TestLargeFonts)

#include "tst_LargeFonts.moc"
