#include "core/ColumnFitting.h"
#include "core/PhoneTable.h"
#include "io/CellCodec.h"
#include "widgets/CellTextMeasure.h"

#include <QFontMetrics>
#include <QTest>
#include <QWidget>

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

QTEST_MAIN(TestCellTextMeasure)
#include "tst_CellTextMeasure.moc"
