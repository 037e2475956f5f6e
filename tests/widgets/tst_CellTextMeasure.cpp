#include "core/ColumnFitting.h"
#include "core/PhoneTable.h"
#include "io/CellCodec.h"
#include "widgets/CellTextMeasure.h"

#include <QFontMetrics>
#include <QTest>
#include <QWidget>

#include <QFontDatabase>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using dialdex::cellDisplayText;

using dialdex::PhoneTable;

// The column widths from the bounds must be exactly those from measuring every text, whatever the texts hold.
class TestCellTextMeasure : public QObject {
    Q_OBJECT

private slots:
    void widthsEqualMeasuringEveryText_data();
    void widthsEqualMeasuringEveryText();
    void boundsHoldInEveryInstalledFont_data();
    void boundsHoldInEveryInstalledFont();
};

namespace {

// Pieces of text of every kind a list may hold: plain ASCII and pairs that kern, Latin letters, Windows-1252 bytes
// that are not UTF-8, wide (CJK) characters no installed font has, combining accents, scripts shaped by context,
// characters from outside the basic plane, a ligature, a TAB and a soft hyphen.
const std::vector<std::string> Pieces = {"a",
                                         "W",
                                         "i",
                                         "mm",
                                         " ",
                                         "AV",
                                         "To",
                                         "LT",
                                         "Wa",
                                         "fi",
                                         "ffl",
                                         "0",
                                         "1",
                                         ".",
                                         ",",
                                         "@",
                                         "%",
                                         "\"",
                                         "\xC3\xA9",
                                         "\xC3\x9F",
                                         "\xC3\x86",
                                         "\xC2\xBD",
                                         "\xE2\x80\x94",
                                         "\xE2\x82\xAC",
                                         "\xE6\xBC\xA2\xE5\xAD\x97",
                                         "e\xCC\x81",
                                         "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85",
                                         "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
                                         "\xF0\x9F\x98\x80",
                                         "\t",
                                         "\xC2\xAD",
                                         "\xE9",
                                         "\x80\x9C",
                                         "\x8A",
                                         "\x01",
                                         "\xEF\xAC\x81"};

std::string randomText(std::mt19937& random, size_t maxPieces) {
    std::string text;
    const size_t pieces = random() % (maxPieces + 1);
    for (size_t i = 0; i < pieces; ++i) {
        // Mostly plain letters, as in a real list, so that the bounds have to do the work.
        text += random() % 3
                    ? std::string(1, static_cast<char>("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLM"[random() % 40]))
                    : Pieces[random() % Pieces.size()];
    }
    return text.substr(0, 255);
}

// Texts whose shaping reaches beyond single letters: ligatures kerned against the letters around them, pairs that
// kern, combining marks, emoji, right-to-left and CJK text, Windows-1252 bytes. Each is also repeated up to the cell
// limit, where a bound a little short in one place falls short by many pixels.
const std::vector<std::string> ShapedTexts = {
    "/fi",
    "/fl",
    "(fi",
    "(fl",
    "{ffi}",
    "[ffl]",
    "/ff",
    "\\fi",
    "Tfi",
    "Vfl",
    "Yffi",
    "fifl",
    "flfi",
    "ffifl",
    "fff",
    "office",
    "Pfiffig",
    "Schaffhausen",
    "Waffle",
    "AV",
    "To",
    "LT",
    "Wa",
    "Ty",
    "P.",
    "r,",
    "F.",
    "\"A\"",
    "'fi'",
    "e\xCC\x81",
    "a\xCC\x88\xCC\xA3",
    "fi\xCC\x81",
    "\xF0\x9F\x98\x80",
    "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
    "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
    "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85",
    "abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 123",
    "\xE6\xBC\xA2\xE5\xAD\x97",
    "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD",
    "/fi\xC3\xA9",
    "\xC3\xA9/fi",
    "\xC3\x89"
    "fi",
    "/fi\xE9",
    "M\xFCller/fl",
    "\x93"
    "fi\x94",
    "\x80/ffi",
    "\xC2\xBF"
    "fi?",
    "\xE2\x80\x9C"
    "fl\xE2\x80\x9D",
    "/\xEF\xAC\x81"};

// Every text alone, repeated up to the cell limit, and run together with its neighbour in the table.
std::vector<std::string> shapedCells() {
    std::vector<std::string> cells;
    for (size_t i = 0; i < ShapedTexts.size(); ++i) {
        const std::string& text = ShapedTexts[i];
        std::string repeated;
        while (repeated.size() + text.size() <= dialdex::MaxTextLength)
            repeated += text;
        cells.push_back(text);
        cells.push_back(repeated);
        cells.push_back(text + ShapedTexts[(i + 1) % ShapedTexts.size()]);
        cells.push_back(repeated.substr(0, repeated.size() / 3) + " x");
    }
    return cells;
}

} // namespace

void TestCellTextMeasure::widthsEqualMeasuringEveryText_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::newRow("designed grid font") << "MS Sans Serif" << 11 << false;
    QTest::newRow("sans") << "DejaVu Sans" << 13 << false;
    QTest::newRow("mono") << "DejaVu Sans Mono" << 12 << false;
    QTest::newRow("serif bold") << "DejaVu Serif" << 17 << true;
    // A font without most letters: they come from fallback fonts.
    QTest::newRow("fallback") << "DejaVu Math TeX Gyre" << 14 << false;
    QTest::newRow("large") << "DejaVu Sans" << 60 << false;
}

void TestCellTextMeasure::widthsEqualMeasuringEveryText() {
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    QWidget device;

    std::mt19937 random(static_cast<unsigned>(qHash(family) + pixelSize));
    for (int round = 0; round < 6; ++round) {
        PhoneTable table;
        table.SetColCount(4);
        table.SetRowCount(600);
        for (int32_t r = 0; r < table.RowCount(); ++r)
            for (int32_t c = 0; c < 3; ++c)
                table.SetCellText(c, r, randomText(random, c == 0 ? 4 : 12 * (round + 1)));
        // The same letters in every order: the widths differ only by how pairs kern and by rounding, so a bound
        // that were a little short would show here. One text, late, is one pixel-sized letter wider.
        std::string letters = "AVATaWoTyLTP.,r";
        for (int32_t r = 0; r < table.RowCount(); ++r) {
            std::shuffle(letters.begin(), letters.end(), random);
            table.SetCellText(3, r, r == 590 ? letters + "i" : letters);
        }

        const QFontMetrics metrics(font, &device);
        std::vector<int> expected(4, 0);
        for (int32_t r = 0; r < table.RowCount(); ++r)
            for (int32_t c = 0; c < 4; ++c)
                expected[static_cast<size_t>(c)] = std::max(
                    expected[static_cast<size_t>(c)], metrics.horizontalAdvance(cellDisplayText(table.CellText(c, r))));
        for (int& w : expected)
            w += 10;

        CellTextMeasure measure(font, &device);
        QCOMPARE(dialdex::measureColumnWidths(table, measure.measure()), expected);
    }
}

// Every family that the build machine's install step brings, in each of its foundries' forms, in four styles and
// six sizes: no text's bound is below its width, and the pruned column widths are those of measuring every text,
// whichever order the texts stand in. The suite runs the families in parts (DIALDEX_FONT_PART "k/n" takes every
// n-th form from the k-th), each a test of its own, so that each part ends in good time under the sanitizers.
void TestCellTextMeasure::boundsHoldInEveryInstalledFont_data() {
    QTest::addColumn<QString>("family");
    const QStringList part = qEnvironmentVariable("DIALDEX_FONT_PART", QStringLiteral("0/1")).split(QLatin1Char('/'));
    const int partIndex = part.value(0).toInt();
    const int parts = std::max(1, part.value(1).toInt());
    int formIndex = 0;
    const auto addForm = [&](const QString& form) {
        if (formIndex++ % parts == partIndex)
            QTest::newRow(qPrintable(form)) << form;
    };
    const QStringList installed = QFontDatabase::families();
    for (const char* name :
         {"DejaVu Sans", "DejaVu Sans Condensed", "DejaVu Sans Mono", "DejaVu Serif", "DejaVu Serif Condensed",
          "DejaVu Math TeX Gyre", "C059", "D050000L", "Nimbus Mono PS", "Nimbus Roman", "Nimbus Sans",
          "Nimbus Sans Narrow", "P052", "Standard Symbols PS", "URW Bookman", "URW Gothic", "Z003"}) {
        const QString family = QString::fromLatin1(name);
        // A family can come from two foundries (Type 1 and OpenType files): each form is offered and tested.
        int forms = 0;
        for (const QString& form : installed)
            if (form == family || form.startsWith(family + " [")) {
                addForm(form);
                ++forms;
            }
        if (forms == 0)
            addForm(family);
    }
}

void TestCellTextMeasure::boundsHoldInEveryInstalledFont() {
    QFETCH(QString, family);
    QVERIFY2(QFontDatabase::families().contains(family), "scripts/install-deps installs this font");
    const std::vector<std::string> cells = shapedCells();
    QWidget device;
    std::mt19937 random(static_cast<unsigned>(qHash(family)));
    for (const int pixelSize : {8, 11, 13, 16, 24, 32}) {
        for (int style = 0; style < 4; ++style) {
            QFont font(family);
            font.setPixelSize(pixelSize);
            font.setBold((style & 1) != 0);
            font.setItalic((style & 2) != 0);
            const QString name = QStringLiteral("%1 %2 px, style %3").arg(family).arg(pixelSize).arg(style);
            const QFontMetrics metrics(font, &device);
            CellTextMeasure measure(font, &device);
            const dialdex::TextMeasure measuring = measure.measure();
            dialdex::WidthBounds bounds(measuring);

            // Three columns: the texts as listed, reversed and shuffled, so that every text is met after others.
            PhoneTable table;
            table.SetColCount(3);
            table.SetRowCount(static_cast<int32_t>(cells.size()));
            std::vector<std::string> shuffled = cells;
            std::shuffle(shuffled.begin(), shuffled.end(), random);
            int widest = 0;
            for (size_t i = 0; i < cells.size(); ++i) {
                const auto row = static_cast<int32_t>(i);
                table.SetCellText(0, row, cells[i]);
                table.SetCellText(1, row, cells[cells.size() - 1 - i]);
                table.SetCellText(2, row, shuffled[i]);
                const int width = metrics.horizontalAdvance(cellDisplayText(cells[i]));
                widest = std::max(widest, width);
                if (const std::optional<int64_t> bound = bounds(cells[i]))
                    QVERIFY2(((*bound + 32) >> 6) >= width,
                             qPrintable(name + ": " + cellDisplayText(cells[i]) +
                                        QStringLiteral(" %1 px, bound %2").arg(width).arg(*bound / 64.0)));
            }
            QCOMPARE(dialdex::measureColumnWidths(table, measuring), std::vector<int>(3, widest + 10));
        }
    }
}

QTEST_MAIN(TestCellTextMeasure)
#include "tst_CellTextMeasure.moc"
