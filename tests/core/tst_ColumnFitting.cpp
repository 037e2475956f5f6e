#include "core/ColumnFitting.h"
#include "core/PhoneTable.h"
#include "support/core/CaseName.h"
#include "support/core/TableRows.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace dialdex;
using testsupport::CaseName;

namespace {

int sevenPerByte(const std::string& text) {
    return 7 * static_cast<int>(text.size());
}

TEST(ColumnFitting, MeasuresTheWidestCellOfEachColumn) {
    PhoneTable t = testsupport::tableFromRows({"Name|A very long title|", "Ann|Rome|", "Christopher|Oslo|"});
    t.SetCellText(3, 1, "hidden beyond the column count");
    const std::vector<int> widths = dialdex::measureColumnWidths(t, sevenPerByte);
    // Widest entry, widest title, and an empty column with an empty title.
    EXPECT_EQ(widths, (std::vector<int>{7 * 11 + 10, 7 * 17 + 10, 10}));
}

TEST(ColumnFitting, WidestTextPlusTenDoesNotWrap) {
    PhoneTable t = testsupport::tableFromRows({"Name", "x"});
    const std::vector<int> widths =
        dialdex::measureColumnWidths(t, [](const std::string&) { return std::numeric_limits<int>::max(); });
    EXPECT_EQ(widths, (std::vector<int>{std::numeric_limits<int>::max()}));
}

TEST(ColumnFitting, MeasuresEachTextOnce) {
    PhoneTable t;
    t.SetColCount(3);
    t.SetRowCount(1001);
    t.SetCellText(0, 0, "Town");
    t.SetCellText(1, 0, "Tab");
    for (int32_t r = 1; r < 1001; ++r) {
        t.SetCellText(0, r, r % 2 ? "Paris" : "Rome");
        t.SetCellText(1, r, "Rome"); // the same text in another column
    }
    std::map<std::string, int> calls;
    const auto widths = dialdex::measureColumnWidths(t, [&calls](const std::string& text) {
        ++calls[text];
        return static_cast<int>(text.size());
    });
    EXPECT_EQ(widths, (std::vector<int>{15, 14, 10}));
    EXPECT_EQ(calls, (std::map<std::string, int>{{"Paris", 1}, {"Rome", 1}, {"Tab", 1}, {"Town", 1}}));
}

// A text whose bytes lack a bound is measured, however far the other bytes' bounds could add up; here a text of
// wide letters whose sum would otherwise come out as zero.
TEST(ColumnFitting, AByteWithoutABoundIsMeasuredAtAnyFontSize) {
    AsciiWidthBounds huge;
    huge.first.fill(-1);
    huge.first['a'] = 1 << 24;
    huge.next['a' * 128 + 'a'] = 1 << 24;
    TextMeasure measure;
    measure.ascii = &huge;
    measure.width = [](std::string_view text) { return text.size() == 1 ? 5 : 999; };
    PhoneTable t;
    t.SetCellText(0, 0, "a");
    t.SetCellText(0, 1, std::string(64, 'a') + "\x01");
    EXPECT_EQ(dialdex::measureColumnWidths(t, measure), (std::vector<int>{999 + 10}));
}

// Windows-1252 bytes are bounded from their advances, learned once each, plus the slack of a kerned pair; a byte
// sequence that may be UTF-8 (a lead byte and a continuation byte) is left to the other bound, since it may show as
// one character.
TEST(ColumnFitting, Windows1252BytesAreBoundedWithoutDecoding) {
    AsciiWidthBounds bounds;
    bounds.first.fill(-1);
    bounds.first['a'] = 640;
    bounds.next['a' * 128 + 'a'] = 640;
    std::map<unsigned, int> learned;
    TextMeasure measure;
    measure.ascii = &bounds;
    measure.learnByte = [&](unsigned char byte) {
        ++learned[byte];
        // 0x81 has no character of its own in Windows-1252, so no bound.
        bounds.windows1252[byte - 0x80u] = byte == 0x81 ? -1 : 320;
        bounds.windows1252Slack = 64;
    };
    int others = 0;
    measure.otherBound = [&others](std::string_view) {
        ++others;
        return std::optional<int64_t>();
    };
    WidthBounds bound(measure);
    EXPECT_EQ(bound("a\xE9"), 640 + 320 + 64);
    EXPECT_EQ(bound("\xE9"
                    "a"),
              320 + 640 + 64);
    EXPECT_EQ(bound("\xE9\xFC\xE9"), 3 * 320 + 2 * 64);
    // A lead byte at the end or before an ASCII byte is no UTF-8.
    EXPECT_EQ(bound("a\xC3"), 640 + 320 + 64);
    EXPECT_EQ(bound("\xC3"
                    "a"),
              320 + 640 + 64);
    EXPECT_EQ(others, 0);
    EXPECT_EQ(bound("\xC3\xA9"), std::nullopt);
    EXPECT_EQ(bound("a\xE2\x82\xAC"), std::nullopt);
    EXPECT_EQ(bound("\x81"), std::nullopt);
    EXPECT_EQ(others, 3);
    EXPECT_EQ(learned, (std::map<unsigned, int>{
                           {0x81, 1}, {0x82, 1}, {0xA9, 1}, {0xAC, 1}, {0xC3, 1}, {0xE2, 1}, {0xE9, 1}, {0xFC, 1}}));
}

// A long list is measured in parts on several cores: the widths are those of measuring every text, whether the
// bounds are tight, loose enough that many texts in a part could be the widest, or missing for some texts.
TEST(ColumnFitting, LongListsMeasuredInPartsAlike) {
    for (const int32_t slack : {0, 64 * 40}) {
        AsciiWidthBounds bounds;
        bounds.first.fill(-1);
        for (unsigned c = 'a'; c <= 'z'; ++c) {
            bounds.first[c] = 64 * static_cast<int32_t>(c - 'a' + 1);
            for (unsigned before = 'a'; before <= 'z'; ++before)
                bounds.next[before * 128 + c] = bounds.first[c] + slack;
        }
        TextMeasure measure;
        measure.ascii = &bounds;
        measure.learnByte = [&bounds](unsigned char byte) { bounds.windows1252[byte - 0x80u] = 64 * 30; };
        measure.width = [](std::string_view text) {
            int sum = 0;
            for (const char c : text)
                sum += c >= 'a' && c <= 'z' ? c - 'a' + 1 : 30;
            return sum;
        };
        PhoneTable t;
        t.SetColCount(3);
        t.SetRowCount(230000);
        uint32_t seed = 5;
        std::vector<int> expected(3, 0);
        for (int32_t r = 0; r < t.RowCount(); ++r) {
            for (int32_t c = 0; c < 3; ++c) {
                seed = seed * 1103515245 + 12345;
                std::string text(1 + (seed >> 16) % 9, 'a');
                for (char& letter : text) {
                    seed = seed * 1103515245 + 12345;
                    letter = static_cast<char>('a' + (seed >> 16) % 26);
                }
                // Now and then a Windows-1252 byte, and in the last column bytes with no bound, the widest texts.
                if ((seed >> 8) % 97 == 0)
                    text += c == 2 ? std::string(10, '\x01') : "\xE9";
                t.SetCellText(c, r, text);
                expected[static_cast<size_t>(c)] = std::max(expected[static_cast<size_t>(c)], measure.width(text));
            }
        }
        for (int& width : expected)
            width += 10;
        EXPECT_EQ(measureColumnWidths(t, measure), expected) << "slack " << slack;
    }
}

struct FitCase {
    const char* name;
    std::vector<int> colWidths;
    int fixedCols;
    int leftVisibleCol;
    int lastColWidth;
    int lastColPad;
    int windowWidth;
    bool scrollBarShown;
    int newWindowWidth; // -1: window left alone
    int pad;
    bool padChanged;
};

// Three columns of 99 pixels, each with its grid line: 300 pixels.
const std::vector<int> W300{99, 99, 99};

const FitCase FitCases[] = {
    {"window shrinks, no scroll bar", W300, 0, 0, 99, 0, 600, false, 325, 15, true},
    {"window shrinks, scroll bar", W300, 0, 0, 99, 0, 600, true, 325, 0, false},
    {"padded last column counts unpadded", {99, 99, 114}, 0, 0, 99, 15, 325, false, -1, 15, false},
    {"scrolled sideways pads instead of shrinking", W300, 0, 1, 99, 0, 600, true, -1, 600 - 200 - 25, true},
    {"scrolled sideways, no scroll bar", W300, 0, 1, 99, 0, 600, false, -1, 600 - 200 - 25 + 15, true},
    {"exactly 25 spare pixels", W300, 0, 0, 99, 0, 325, true, -1, 0, false},
    {"window narrower than the columns", W300, 0, 0, 99, 15, 200, true, -1, 0, true},
    // Edit mode: a 29-pixel numbering column is fixed and always counted.
    {"fixed column counted", {29, 99, 99, 99}, 1, 1, 99, 0, 600, true, 355, 0, false},
    {"fixed column counted when scrolled", {29, 99, 99, 99}, 1, 2, 99, 0, 600, true, -1, 600 - 230 - 25, true},
    // A huge font on a wide list: the sum passes the int range and must not wrap round to a small width.
    {"sum beyond the int range", {2000000000, 2000000000, 2000000000}, 0, 0, 2000000000, 0, 600, true, -1, 0, false},
    {"sum beyond the int range, no scroll bar", std::vector<int>(5, 1073741823), 0, 0, 1073741823, 0, 600, false, -1,
     15, true},
};

class FitWindow : public testing::TestWithParam<FitCase> {};

TEST_P(FitWindow, ShrinksTheWindowOrPadsTheLastColumn) {
    const FitCase& c = GetParam();
    FitInput input;
    input.colWidths = c.colWidths;
    input.fixedCols = c.fixedCols;
    input.leftVisibleCol = c.leftVisibleCol;
    input.lastCol = static_cast<int>(c.colWidths.size()) - 1;
    input.lastColWidth = c.lastColWidth;
    input.lastColPad = c.lastColPad;
    input.gridLineWidth = 1;
    input.windowWidth = c.windowWidth;
    input.scrollBarShown = c.scrollBarShown;
    const FitResult result = dialdex::fitWindowToColumns(input);
    EXPECT_EQ(result.newWindowWidth.value_or(-1), c.newWindowWidth);
    EXPECT_EQ(result.pad, c.pad);
    EXPECT_EQ(result.padChanged, c.padChanged);
}

INSTANTIATE_TEST_SUITE_P(, FitWindow, testing::ValuesIn(FitCases), CaseName());

// A window that may not shrink to its columns (its menu bar and tool bar would not fit) stops at its narrowest, and
// the last column takes the room, so no empty strip is left beside it.
TEST(FitWindowNoNarrowerThan, ItsNarrowestWithTheLastColumnFillingIt) {
    FitInput input;
    input.colWidths = W300;
    input.lastCol = 2;
    input.lastColWidth = 99;
    input.windowWidth = 600;
    input.scrollBarShown = true;
    input.minWindowWidth = 400;
    FitResult result = dialdex::fitWindowToColumns(input);
    EXPECT_EQ(result.newWindowWidth.value_or(-1), 400);
    EXPECT_EQ(result.pad, 400 - 300 - 25);
    EXPECT_TRUE(result.padChanged);

    // The resize that follows finds the window as it should be.
    input.windowWidth = 400;
    input.lastColPad = result.pad;
    input.colWidths.back() = 99 + result.pad;
    input.scrollBarShown = false;
    result = dialdex::fitWindowToColumns(input);
    EXPECT_EQ(result.pad, 400 - 300 - 25 + 15);
    EXPECT_TRUE(result.padChanged);

    // Columns wider than the narrowest window fit as always.
    input.minWindowWidth = 300;
    input.windowWidth = 600;
    input.lastColPad = 0;
    input.colWidths = W300;
    result = dialdex::fitWindowToColumns(input);
    EXPECT_EQ(result.newWindowWidth.value_or(-1), 325);
    EXPECT_EQ(result.pad, 15);
}

struct ScrollBarCase {
    const char* name;
    int gridHeight;
    int rowHeight;
    int32_t rowCount;
    bool shown;
};

const ScrollBarCase ScrollBarCases[] = {
    {"rows fit exactly", 100, 20, 5, false},
    {"one pixel short", 99, 20, 5, true},
    {"room to spare", 400, 20, 5, false},
    {"long list", 400, 20, 100000, true},
    {"product wraps in 32 bits", 400, 20, 200000000, false},
};

class ScrollBar : public testing::TestWithParam<ScrollBarCase> {};

TEST_P(ScrollBar, ShowsWhenTheRowsAreTallerThanTheGrid) {
    const ScrollBarCase& c = GetParam();
    EXPECT_EQ(TestForScrollBar(c.gridHeight, c.rowHeight, c.rowCount), c.shown);
}

INSTANTIATE_TEST_SUITE_P(, ScrollBar, testing::ValuesIn(ScrollBarCases), CaseName());

} // namespace
