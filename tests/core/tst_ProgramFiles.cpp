#include "core/ProgramFiles.h"
#include "support/core/CaseName.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::CaseName;

namespace {

struct BesideCase {
    const char* name;
    std::string executable;
    std::string extension;
    std::string expected;
};

const std::string LongFolder = "/" + std::string(300, 'd') + "/dialdex";

const BesideCase BesideCases[] = {
    {"no extension", "/opt/dialdex/dialdex", ".csv", "/opt/dialdex/dialdex.csv"},
    {"settings file", "/opt/dialdex/dialdex", ".INI", "/opt/dialdex/dialdex.INI"},
    {"dot in a folder name", "/home/a.b/dialdex", ".csv", "/home/a.b/dialdex.csv"},
    {"extension replaced", "/x/dialdex.bin", ".csv", "/x/dialdex.csv"},
    {"only the last extension", "/x/dial.dex.bin", ".INI", "/x/dial.dex.INI"},
    {"trailing dot", "/x/dialdex.", ".csv", "/x/dialdex.csv"},
    {"hidden file keeps its name", "/x/.hidden", ".csv", "/x/.hidden.csv"},
    {"hidden file with extension", "/x/.hidden.bin", ".csv", "/x/.hidden.csv"},
    {"drive-letter path", "C:\\DIAL\\DIALDEX.EXE", ".csv", "C:\\DIAL\\DIALDEX.csv"},
    {"dot before backslash", "C:\\DIAL.V1\\DIALDEX", ".INI", "C:\\DIAL.V1\\DIALDEX.INI"},
    {"drive and name only", "C:DIALDEX", ".csv", "C:DIALDEX.csv"},
    {"bare name", "dialdex", ".csv", "dialdex.csv"},
    {"long path is not cut", LongFolder + ".bin", ".csv", LongFolder + ".csv"},
};

class FileBesideExecutable : public testing::TestWithParam<BesideCase> {};

TEST_P(FileBesideExecutable, TakesTheExecutablesNameWithTheExtension) {
    const BesideCase& c = GetParam();
    EXPECT_EQ(dialdex::fileBesideExecutable(c.executable, c.extension), c.expected);
}

INSTANTIATE_TEST_SUITE_P(, FileBesideExecutable, testing::ValuesIn(BesideCases), CaseName());

} // namespace
