#include "core/CellFinder.h"
#include "core/PhoneTable.h"
#include "support/core/CaseName.h"
#include "support/core/TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace dialdex;
using testsupport::CaseName;
using testsupport::tableFromRows;

namespace {

// Name column with Smith in row 3 and Smithers in row 7, as in the users' example.
PhoneTable smithList() {
    return tableFromRows({"Name|Town", "Adams|Rome", "Brown|Oslo", "Smith|Paris", "Jones|Bonn", "Miller|Lima",
                          "Baker|Kiev", "Smithers|Bern"});
}

std::string where(const std::optional<GridCoord>& hit) {
    return hit ? std::to_string(hit->col) + "," + std::to_string(hit->row) : "none";
}

// Every hit of a search from its first to the end, as "col,row".
std::vector<std::string> allHits(CellFinder& finder, const PhoneTable& t, const std::string& text, uint8_t options) {
    std::vector<std::string> found;
    for (auto hit = finder.FindFirstCell(t, text, options); hit; hit = finder.FindNextCell(t))
        found.push_back(where(hit));
    return found;
}

struct CellMatchCase {
    const char* name;
    std::string cell;
    std::string search;
    int options;
    bool matches;
};

const CellMatchCase CellMatchCases[] = {
    {"empty search matches nothing", "abc", "", 0, false},
    {"empty search, empty cell", "", "", 2, false},
    {"substring without case", "John Smith", "SMI", 0, true},
    {"substring with case, wrong case", "John Smith", "smi", 1, false},
    {"substring with case", "John Smith", "Smi", 1, true},
    {"not contained", "Smith", "Smithers", 0, false},
    {"whole cell folds case", "Smith", "sMITH", 2, true},
    {"whole cell, word inside longer text", "John Smith", "smith", 2, false},
    {"whole cell with case, exact", "Smith", "Smith", 3, true},
    {"whole cell with case, other case", "Smith", "smith", 3, false},
    {"accented Latin-1 not folded", "\xe9t\xe9", "\xc9T\xc9", 0, false},
    {"accented UTF-8 not folded", "caf\xc3\xa9", "CAF\xc3\x89", 0, false},
    {"accented letters match themselves", "caf\xc3\xa9", "AF\xc3\xa9", 0, true},
    {"only a-z fold, not neighbours", "[", "{", 0, false},
    {"digits and signs exact", "+49 30 123", "30 1", 0, true},
};

class CellMatch : public testing::TestWithParam<CellMatchCase> {};

TEST_P(CellMatch, TellsWhetherTheCellHoldsTheSearch) {
    const CellMatchCase& c = GetParam();
    EXPECT_EQ(dialdex::cellMatches(c.cell, c.search, static_cast<uint8_t>(c.options)), c.matches);
}

INSTANTIATE_TEST_SUITE_P(, CellMatch, testing::ValuesIn(CellMatchCases), CaseName());

TEST(CellFinder, ContinuesDownThenStopsAtTheEnd) {
    const PhoneTable t = smithList();
    CellFinder finder;
    EXPECT_EQ(where(finder.FindFirstCell(t, "smi", 0)), "0,3");
    EXPECT_EQ(where(finder.FindNextCell(t)), "0,7");
    EXPECT_EQ(where(finder.FindNextCell(t)), "none");
    // The caller starts over after running off the end.
    EXPECT_EQ(where(finder.FindFirstCell(t, "smi", 0)), "0,3");
}

struct OptionsCase {
    const char* name;
    std::string text;
    int options;
    std::vector<std::string> hits;
};

const OptionsCase OptionsCases[] = {
    {"whole word", "smith", FindWholeCell, {"0,3"}},
    {"whole word, match case, wrong case", "smith", FindWholeCell | FindMatchCase, {}},
    {"whole word, match case", "Smith", FindWholeCell | FindMatchCase, {"0,3"}},
    {"match case", "Smith", FindMatchCase, {"0,3", "0,7"}},
    {"match case, wrong case", "SMITH", FindMatchCase, {}},
    {"into the next column", "r", 0, {"0,2", "0,5", "0,6", "0,7", "1,1", "1,3", "1,7"}},
    {"titles are not searched", "Name", 0, {}},
};

class CellFinderOptions : public testing::TestWithParam<OptionsCase> {};

TEST_P(CellFinderOptions, FindExactlyTheseCells) {
    const OptionsCase& c = GetParam();
    const PhoneTable t = smithList();
    CellFinder finder;
    EXPECT_EQ(allHits(finder, t, c.text, static_cast<uint8_t>(c.options)), c.hits);
}

INSTANTIATE_TEST_SUITE_P(, CellFinderOptions, testing::ValuesIn(OptionsCases), CaseName());

TEST(CellFinder, SearchesColumnsBeforeRows) {
    const PhoneTable t = tableFromRows({"Name|Town", "Ann|Oslo", "Bea|Rome", "Cid|Bonn", "Dan|Lima", "Rome|Kiev"});
    CellFinder finder;
    EXPECT_EQ(where(finder.FindFirstCell(t, "rome", 0)), "0,5");
    EXPECT_EQ(where(finder.FindNextCell(t)), "1,2");
    EXPECT_EQ(where(finder.FindNextCell(t)), "none");
}

struct FixedCellsCase {
    const char* name;
    std::string text;
    std::vector<std::string> hits;
};

// Edit-mode layout: labels in row 0 and column 0, titles in row 1.
const FixedCellsCase FixedCellsCases[] = {
    {"column labels", "3", {}},
    {"row labels", "4", {}},
    {"titles are searched", "town", {"2,1"}},
    {"titles and entries", "o", {"1,3", "2,1", "2,2", "2,3", "3,1"}},
};

class CellFinderFixedCells : public testing::TestWithParam<FixedCellsCase> {};

TEST_P(CellFinderFixedCells, AreSkipped) {
    const FixedCellsCase& c = GetParam();
    PhoneTable t = tableFromRows({"|1|2|3", "1|Name|Town|Phone", "2|Ann|Oslo|55", "3|Bob|Rome|66", "4|Cy|Bern|77"});
    t.SetFixedCols(1);
    CellFinder finder;
    EXPECT_EQ(allHits(finder, t, c.text, 0), c.hits);
}

INSTANTIATE_TEST_SUITE_P(, CellFinderFixedCells, testing::ValuesIn(FixedCellsCases), CaseName());

TEST(CellFinder, NextAfterFailedSearchCoversTheWholeList) {
    PhoneTable t = smithList();
    CellFinder finder;
    EXPECT_FALSE(finder.FindFirstCell(t, "Zorro", 0));
    EXPECT_FALSE(finder.FindNextCell(t));
    EXPECT_FALSE(finder.FindNextCell(t));
    // A failed scan keeps no position, so after an edit the next search covers the whole list.
    t.SetCellText(0, 2, "Zorro");
    EXPECT_EQ(where(finder.FindNextCell(t)), "0,2");
}

TEST(CellFinder, NextAfterListShrankStopsAtTheNewEnd) {
    PhoneTable t = smithList();
    CellFinder finder;
    EXPECT_EQ(where(finder.FindFirstCell(t, "o", 0)), "0,2"); // Brown
    t.SetRowCount(5);
    EXPECT_EQ(where(finder.FindNextCell(t)), "0,4"); // Jones
    EXPECT_EQ(where(finder.FindNextCell(t)), "1,1"); // Rome
    EXPECT_EQ(where(finder.FindNextCell(t)), "1,2"); // Oslo
    EXPECT_EQ(where(finder.FindNextCell(t)), "1,4"); // Bonn
    EXPECT_EQ(where(finder.FindNextCell(t)), "none");
}

// Cells of an old list in an 8-bit encoding are matched by what they show; the stand-in below knows how one such
// cell shows and leaves every other cell as it is.
std::string shownAsTyped(std::string_view cell) {
    return cell == "M\xfcller" ? std::string("M\xc3\xbcller") : std::string(cell);
}

struct ShownTextCase {
    const char* name;
    std::string search;
    int options;
    std::vector<std::string> hits;
};

// Row 1 holds M\xfcller as an old list stored it, row 2 the same name typed as UTF-8, row 3 upper case.
const ShownTextCase ShownTextCases[] = {
    {"typed as shown finds both forms", "M\xc3\xbcller", 0, {"0,1", "0,2"}},
    {"whole cell", "m\xc3\xbcller", 2, {"0,1", "0,2"}},
    {"only a-z fold", "M\xc3\x9cLLER", 0, {"0,3"}},
    {"part of a name", "\xc3\xbcl", 1, {"0,1", "0,2"}},
    {"stored byte is not what is shown", "\xfc", 0, {}},
};

class CellFinderShownText : public testing::TestWithParam<ShownTextCase> {};

TEST_P(CellFinderShownText, MatchesWhatTheCellShows) {
    const ShownTextCase& c = GetParam();
    const PhoneTable t = tableFromRows({"Name", "M\xfcller", "M\xc3\xbcller", "M\xc3\x9cLLER"});
    CellFinder finder;
    finder.setShownText(shownAsTyped);
    EXPECT_EQ(allHits(finder, t, c.search, static_cast<uint8_t>(c.options)), c.hits);
}

INSTANTIATE_TEST_SUITE_P(, CellFinderShownText, testing::ValuesIn(ShownTextCases), CaseName());

// The grid's own rule, without decoding a cell: a cell that is not UTF-8 shows as Windows-1252, so the typed text
// finds it by its Windows-1252 bytes, punctuation of 0x80..0x9F included; a character Windows-1252 lacks finds only
// UTF-8 cells.
TEST(CellFinder, ShownAsUtf8OrWindows1252) {
    const PhoneTable t = tableFromRows({"Name|Note", "M\xfcller|\x93quoted\x94", "M\xc3\xbcller|\xe2\x80\x9cquoted",
                                        "M\xc3\x9cLLER|\xe2\x82\xac 5", "\x80 5|\xc3\xbc\xfc"});
    CellFinder finder;
    finder.setShownAsUtf8OrWindows1252();
    for (const ShownTextCase& c : ShownTextCases)
        EXPECT_EQ(allHits(finder, t, c.search, static_cast<uint8_t>(c.options)), c.hits) << c.name;
    EXPECT_EQ(allHits(finder, t, "\xe2\x80\x9cquoted", 0), (std::vector<std::string>{"1,1", "1,2"}));
    EXPECT_EQ(allHits(finder, t, "\xe2\x82\xac 5", 0), (std::vector<std::string>{"0,4", "1,3"}));
    // Not UTF-8 as a whole, so both bytes show as Windows-1252.
    EXPECT_EQ(allHits(finder, t, "\xc3\x83\xc2\xbc\xc3\xbc", 0), std::vector<std::string>{"1,4"});
    EXPECT_EQ(allHits(finder, t, "\xe6\xbc\xa2", 0), std::vector<std::string>{});
}

// Read row by row, the hits still come column by column, whatever rows are stored short, hold cells beyond the
// column count, or lie behind fixed rows and columns; a search goes on from any cell the table may have changed to.
TEST(CellFinder, HitsInColumnOrderFromRowsReadOnce) {
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        PhoneTable t;
        t.SetColCount(1 + static_cast<int32_t>(random() % 6));
        t.SetRowCount(2 + static_cast<int32_t>(random() % 30));
        for (int cells = static_cast<int>(random() % 60); cells > 0; --cells)
            t.SetCellText(static_cast<int32_t>(random() % 8), static_cast<int32_t>(random() % 34),
                          random() % 2 ? "ab" : "xaby");
        t.SetFixedCols(static_cast<int32_t>(random() % t.ColCount()));
        t.SetFixedRows(static_cast<int32_t>(random() % t.RowCount()));
        std::vector<std::string> expected;
        for (int32_t c = t.FixedCols(); c < t.ColCount(); ++c)
            for (int32_t r = t.FixedRows(); r < t.RowCount(); ++r)
                if (t.CellText(c, r).find("ab") != std::string::npos)
                    expected.push_back(std::to_string(c) + "," + std::to_string(r));
        CellFinder finder;
        ASSERT_EQ(allHits(finder, t, "AB", 0), expected) << "round " << round;
    }
}

TEST(CellFinder, WithoutShownTextMatchesTheStoredBytes) {
    const PhoneTable t = tableFromRows({"Name", "M\xfcller", "M\xc3\xbcller"});
    CellFinder finder;
    EXPECT_EQ(allHits(finder, t, "\xfc", 0), std::vector<std::string>{"0,1"});
    EXPECT_EQ(allHits(finder, t, "M\xc3\xbcller", 0), std::vector<std::string>{"0,2"});
}

// The search in a cell, looked at eight places at a time, agrees with comparing the search at every place of the
// cell, for every length of either and the bytes next to the letters (@ [ ` { and accented ones) that a careless
// case fold would take for letters.
TEST(CellFinder, MatchAgreesWithComparingEveryPlace) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    const auto naive = [&](const std::string& cell, const std::string& search, uint8_t options) {
        const auto same = [&](char a, char b) { return (options & FindMatchCase) ? a == b : upper(a) == upper(b); };
        if (search.empty())
            return false;
        if (options & FindWholeCell)
            return cell.size() == search.size() && std::equal(cell.begin(), cell.end(), search.begin(), same);
        for (size_t i = 0; i + search.size() <= cell.size(); ++i)
            if (std::equal(search.begin(), search.end(), cell.begin() + static_cast<std::ptrdiff_t>(i), same))
                return true;
        return false;
    };
    const char alphabet[] = {'a', 'A', 'b', 'B', 'n', '@', '`', '[', '{', '\xc1', '\xe1', '\x01', '!'};
    std::mt19937 random(7);
    const auto text = [&](size_t size) {
        std::string t;
        for (size_t i = 0; i < size; ++i)
            t += alphabet[random() % std::size(alphabet)];
        return t;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string search = text(random() % 4);
        std::string cell = text(random() % 40);
        // Most searches should find something: plant the search, in either case, somewhere now and then.
        if (!search.empty() && random() % 2) {
            std::string planted = search;
            for (char& c : planted)
                if (random() % 2)
                    c = upper(c);
            cell.insert(random() % (cell.size() + 1), planted);
        }
        for (const uint8_t options : {uint8_t{0}, FindMatchCase, FindWholeCell})
            ASSERT_EQ(cellMatches(cell, search, options), naive(cell, search, options))
                << "cell " << cell << ", search " << search << ", options " << int{options};
    }
}

// A row is passed over when its cells' bytes together lack the search; a search found only across two cells is no
// hit, and a hit in edit mode's numbering beside the row's cells is still one.
TEST(CellFinder, RowsLackingTheSearchArePassedOverWithoutMissingAHit) {
    std::mt19937 random(13);
    const char* const texts[] = {"", "ab", "xa", "by", "A", "b", "xaby", "Ba"};
    for (int round = 0; round < 300; ++round) {
        PhoneTable t;
        t.SetColCount(1 + static_cast<int32_t>(random() % 5));
        t.SetRowCount(2 + static_cast<int32_t>(random() % 20));
        for (int cells = static_cast<int>(random() % 50); cells > 0; --cells)
            t.SetCellText(static_cast<int32_t>(random() % 6), static_cast<int32_t>(random() % 22),
                          texts[random() % std::size(texts)]);
        if (random() % 2)
            t.insertNumberingCol();
        t.SetFixedCols(static_cast<int32_t>(random() % t.ColCount()));
        t.SetFixedRows(static_cast<int32_t>(random() % t.RowCount()));
        for (const auto& [search, options] : {std::pair<std::string, uint8_t>{"AB", 0},
                                              {"ab", FindMatchCase},
                                              {"b", 0},
                                              {"ab", FindWholeCell},
                                              {"1", 0},
                                              {"ay", 0}}) {
            std::vector<std::string> expected;
            for (int32_t c = t.FixedCols(); c < t.ColCount(); ++c)
                for (int32_t r = t.FixedRows(); r < t.RowCount(); ++r)
                    if (cellMatches(t.CellText(c, r), search, options))
                        expected.push_back(std::to_string(c) + "," + std::to_string(r));
            CellFinder finder;
            ASSERT_EQ(allHits(finder, t, search, options), expected) << "round " << round << ", search " << search;
        }
    }
}

} // namespace
