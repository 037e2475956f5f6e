#include "core/TabNames.h"
#include "support/core/CaseName.h"
#include "support/core/TableRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::CaseName;
using testsupport::tableFromRows;

namespace {

struct TabCase {
    const char* name;
    std::vector<std::string> rows;
    int32_t tabColumn;
    std::vector<std::string> tabs;
};

const TabCase TabCases[] = {
    {"no tab column", {"Name|Phone", "Ann|1"}, -1, {"All"}},
    {"a title differing in case is not the tab column", {"Name|TAB|tab", "Ann|W|H"}, -1, {"All"}},
    {"the left of two tab columns", {"Tab|Name|Tab", "W|Ann|H", "H|Bob|W"}, 0, {"All", "W", "H"}},
    {"names in the order they first occur",
     {"Name|Tab", "a|Work", "b|Home", "c|Work", "d|Club"},
     1,
     {"All", "Work", "Home", "Club"}},
    {"empty tab cells make no tab", {"Name|Tab", "a|", "b|Home", "c|"}, 1, {"All", "Home"}},
    {"a-z folded, the first form listed", {"Name|Tab", "a|work", "b|WORK", "c|Work"}, 1, {"All", "work"}},
    {"a cell reading all names no tab", {"Name|Tab", "a|all", "b|ALL"}, 1, {"All"}},
    {"accented letters are not folded",
     {"Name|Tab", "a|\xE9t\xE9", "b|\xC9t\xC9"},
     1,
     {"All", "\xE9t\xE9", "\xC9t\xC9"}},
    {"title row only", {"Name|Tab"}, 1, {"All"}},
};

class TabNames : public testing::TestWithParam<TabCase> {};

TEST_P(TabNames, AreAllThenTheDistinctCellsOfTheTabColumn) {
    const TabCase& c = GetParam();
    const dialdex::PhoneTable table = tableFromRows(c.rows);
    EXPECT_EQ(dialdex::tabColumnOf(table), c.tabColumn);
    EXPECT_EQ(dialdex::tabNames(table, dialdex::tabColumnOf(table)), c.tabs);
}

INSTANTIATE_TEST_SUITE_P(, TabNames, testing::ValuesIn(TabCases), CaseName());

} // namespace
