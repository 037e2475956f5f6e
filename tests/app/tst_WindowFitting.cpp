#include "app/Form1.h"
#include "support/RunningProgram.h"
#include "support/ScriptedDialogs.h"
#include "widgets/GridView.h"
#include "widgets/TabStrip.h"

#include <QScrollBar>
#include <QtTest>

using namespace dialdex;

namespace {

int widest(const QFont& font, const QStringList& texts) {
    const QFontMetrics metrics(font);
    int result = 0;
    for (const QString& text : texts)
        result = std::max(result, text.isEmpty() ? 0 : metrics.horizontalAdvance(text));
    return result;
}

// The columns' room as the fitting counts it: every column plus its line, the last at its unpadded width.
int columnsWidth(RunningProgram& program) {
    const TForm1& form = program.form();
    GridView& grid = program.grid();
    int sum = 0;
    for (int col = grid.LeftVisibleCol(); col < grid.table().ColCount(); ++col)
        sum += (col == form.lastCol() ? form.lastColWidth() : grid.ColWidths(col)) + grid.GridLineWidth();
    return sum;
}

const std::string list = "Name,Town,Notes,Tab\r\n"
                         "Ann Example,Springfield,\"\",W\r\n"
                         "Bo,Rome,\"\",H\r\n";

} // namespace

class TestWindowFitting : public QObject {
    Q_OBJECT

private slots:
    void columnsFitTheirWidestText();
    void windowFollowsTheColumns();
    void noPaddingWhenRowsNeedAScrollBar();
    void fontCommandMeasuresAgain_data();
    void fontCommandMeasuresAgain();
    void tabChangeKeepsTheWidths();
    void fittingOnANamedTabMeasuresTheWholeList();
    void firstFittingUsesTheStoredFont();
    void ligaturesKernedAgainstTheirNeighboursFit();
    void scrolledSidewaysPadsTheLastColumn();
};

void TestWindowFitting::columnsFitTheirWidestText() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(list);
    GridView& grid = program.grid();
    const QFont font = grid.font();
    QCOMPARE(grid.DefaultRowHeight(), QFontMetrics(font).height() + 4);
    QCOMPARE(grid.ColWidths(0), widest(font, {"Name", "Ann Example", "Bo"}) + 10);
    QCOMPARE(grid.ColWidths(1), widest(font, {"Town", "Springfield", "Rome"}) + 10);
    // A title wider than every entry sets the width.
    QCOMPARE(grid.ColWidths(2), widest(font, {"Notes"}) + 10);
    QCOMPARE(program.form().lastColWidth(), widest(font, {"Tab", "W", "H"}) + 10);
}

void TestWindowFitting::windowFollowsTheColumns() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(list, "[Window]\r\nWidth=900\r\nHeight=300\r\n");
    TForm1& form = program.form();
    QCOMPARE(form.width(), columnsWidth(program) + 25);
    // All rows fit, so the last column also takes the room a scroll bar would need.
    QVERIFY(!form.scrollBarShown());
    QCOMPARE(form.lastColPad(), 15);
    QCOMPARE(program.grid().ColWidths(3), form.lastColWidth() + 15);

    // A user who widens the window sees it snap back.
    form.resize(form.width() + 200, form.height());
    QCOMPARE(form.width(), columnsWidth(program) + 25);
}

void TestWindowFitting::noPaddingWhenRowsNeedAScrollBar() {
    ScriptedDialogs dialogs;
    std::string longList = "Name,Tab\r\n";
    for (int i = 0; i < 40; ++i)
        longList += "Entry " + std::to_string(i) + ",T\r\n";
    RunningProgram program = startProgram(longList);
    TForm1& form = program.form();
    QVERIFY(form.scrollBarShown());
    // No padding for a scroll bar; only the room the narrowest window leaves beside narrow columns.
    const int room = std::max(0, form.minimumWidth() - columnsWidth(program) - 25);
    QCOMPARE(form.lastColPad(), room);
    QCOMPARE(program.grid().ColWidths(1), form.lastColWidth() + room);
}

void TestWindowFitting::fontCommandMeasuresAgain_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("bigger font chosen") << false;
    QTest::newRow("dialog cancelled") << true;
}

void TestWindowFitting::fontCommandMeasuresAgain() {
    QFETCH(bool, cancel);
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(list);
    GridView& grid = program.grid();
    const FontValue before = grid.gridFont();
    const int rowHeightBefore = grid.DefaultRowHeight();

    QFont bigger = grid.font();
    bigger.setPixelSize(24);
    if (!cancel)
        dialogs.queueFont(bigger);
    // A longer text that only a new measuring shows.
    grid.table().SetCellText(0, 2, "Bo with a much longer name");
    program.trigger("Font");
    QCOMPARE(dialogs.fontDialogsShown(), 1);

    if (cancel) {
        QCOMPARE(grid.gridFont(), before);
        QCOMPARE(grid.DefaultRowHeight(), rowHeightBefore);
    } else {
        QCOMPARE(grid.gridFont().height, 24);
        QCOMPARE(grid.DefaultRowHeight(), QFontMetrics(grid.font()).height() + 4);
        QVERIFY(grid.DefaultRowHeight() > rowHeightBefore);
    }
    QCOMPARE(grid.ColWidths(0), widest(grid.font(), {"Bo with a much longer name"}) + 10);
}

void TestWindowFitting::tabChangeKeepsTheWidths() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(list);
    GridView& grid = program.grid();
    const int nameWidth = grid.ColWidths(0);
    const int townWidth = grid.ColWidths(1);
    TabStrip& tabs = program.tabs();
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(2).center());
    QCOMPARE(tabs.TabIndex(), 2);
    QCOMPARE(program.cellText(0, 1), QStringLiteral("Bo"));
    QCOMPARE(grid.ColWidths(0), nameWidth);
    QCOMPARE(grid.ColWidths(1), townWidth);
}

// A cancelled font dialog on a named tab measures again, over every row of the list, not only the tab's.
void TestWindowFitting::fittingOnANamedTabMeasuresTheWholeList() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(list);
    GridView& grid = program.grid();
    QTest::mouseClick(&program.tabs(), Qt::LeftButton, {}, program.tabs().tabRect(2).center());
    QCOMPARE(program.tabs().TabIndex(), 2);
    QCOMPARE(program.cellText(0, 1), QStringLiteral("Bo"));
    program.trigger("Font");
    QCOMPARE(dialogs.fontDialogsShown(), 1);
    QCOMPARE(program.tabs().TabIndex(), 2);
    QCOMPARE(grid.table().RowCount(), 2);
    QCOMPARE(grid.ColWidths(0), widest(grid.font(), {"Name", "Ann Example", "Bo"}) + 10);
    QCOMPARE(grid.ColWidths(1), widest(grid.font(), {"Town", "Springfield", "Rome"}) + 10);
}

// The grid font comes from the settings before the list is loaded and fitted, so the first fitting measures with it.
void TestWindowFitting::firstFittingUsesTheStoredFont() {
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(list, "[Window]\r\nFont=DejaVu Sans,clBlack,20,d,b\r\n");
    GridView& grid = program.grid();
    const QFont font = grid.font();
    QCOMPARE(font.pixelSize(), 27);
    QCOMPARE(grid.DefaultRowHeight(), QFontMetrics(font).size(Qt::TextSingleLine, QStringLiteral("Ip!$")).height() + 4);
    QCOMPARE(grid.ColWidths(0), widest(font, {"Name", "Ann Example", "Bo"}) + 10);
    QCOMPARE(grid.ColWidths(1), widest(font, {"Town", "Springfield", "Rome"}) + 10);
}

// URW Gothic kerns its "fi" ligature against a slash before it more than the slash and the "f" alone: a column of
// such paths, each a dot longer than the one before, is as wide as the longest, not as the one before it.
void TestWindowFitting::ligaturesKernedAgainstTheirNeighboursFit() {
    std::string csv = "Path,Tab\r\n";
    QStringList paths;
    for (int slashes = 0; slashes <= 80; slashes += 8)
        for (int dots = 0; dots <= 6; ++dots) {
            std::string path;
            for (int i = 0; i < slashes; ++i)
                path += "/fi";
            path += std::string(static_cast<size_t>(dots), '.');
            csv += path + ",W\r\n";
            paths << QString::fromStdString(path);
        }
    ScriptedDialogs dialogs;
    RunningProgram program = startProgram(csv);
    QFont font(QStringLiteral("URW Gothic"));
    font.setPixelSize(13);
    font.setBold(true);
    font.setItalic(true);
    dialogs.queueFont(font);
    program.trigger("Font");
    GridView& grid = program.grid();
    QCOMPARE(grid.font().family(), QStringLiteral("URW Gothic"));
    QCOMPARE(grid.ColWidths(0), widest(grid.font(), paths) + 10);
}

void TestWindowFitting::scrolledSidewaysPadsTheLastColumn() {
    ScriptedDialogs dialogs;
    RunningProgram program =
        startProgram("Notes,A,B\r\n" + std::string(120, 'x') + ",a,b\r\n", "[Window]\r\nWidth=300\r\nHeight=300\r\n");
    TForm1& form = program.form();
    GridView& grid = program.grid();
    // Narrower than its columns, the window keeps its width and the grid scrolls.
    QCOMPARE(form.width(), 300);
    QVERIFY(columnsWidth(program) > 300 - 25);

    grid.horizontalScrollBar()->setValue(1);
    QCOMPARE(grid.LeftVisibleCol(), 1);
    QCOMPARE(form.width(), 300);
    const int pad = 300 - columnsWidth(program) - 25 + 15;
    QCOMPARE(form.lastColPad(), pad);
    QCOMPARE(grid.ColWidths(2), form.lastColWidth() + pad);
}

QTEST_MAIN(TestWindowFitting)
#include "tst_WindowFitting.moc"
