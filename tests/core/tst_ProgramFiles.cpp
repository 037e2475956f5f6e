#include "core/ProgramFiles.h"
#include "support/core/CaseName.h"
#include "support/core/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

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

namespace {

struct PlaceCase {
    const char* name;
    bool folderWritable;
    dialdex::UserFolders folders;
    std::string phoneList;
    std::string settings;
};

const PlaceCase PlaceCases[] = {
    {"writable folder keeps them beside", true, {"/d", "/c", "/home/ann"}, "/opt/x/dialdex.csv", "/opt/x/dialdex.INI"},
    {"XDG folders", false, {"/d", "/c", "/home/ann"}, "/d/dialdex/dialdex.csv", "/c/dialdex/dialdex.INI"},
    {"unset variables",
     false,
     {"", "", "/home/ann"},
     "/home/ann/.local/share/dialdex/dialdex.csv",
     "/home/ann/.config/dialdex/dialdex.INI"},
    {"relative variables are ignored",
     false,
     {"share", "./conf", "/home/ann"},
     "/home/ann/.local/share/dialdex/dialdex.csv",
     "/home/ann/.config/dialdex/dialdex.INI"},
    {"one variable set",
     false,
     {"", "/c", "/home/ann"},
     "/home/ann/.local/share/dialdex/dialdex.csv",
     "/c/dialdex/dialdex.INI"},
    {"no home, variables set", false, {"/d", "/c", ""}, "/d/dialdex/dialdex.csv", "/c/dialdex/dialdex.INI"},
    {"no home at all", false, {"", "", ""}, "/opt/x/dialdex.csv", "/opt/x/dialdex.INI"},
};

class ProgramFileNames : public testing::TestWithParam<PlaceCase> {};

TEST_P(ProgramFileNames, LieBesideOrInTheUsersFolders) {
    const PlaceCase& c = GetParam();
    const dialdex::ProgramFileNames names = dialdex::programFileNames("/opt/x/dialdex", c.folderWritable, c.folders);
    EXPECT_EQ(names.phoneList, c.phoneList);
    EXPECT_EQ(names.settings, c.settings);
    EXPECT_EQ(names.inUserFolders, names.phoneList != "/opt/x/dialdex.csv");
}

INSTANTIATE_TEST_SUITE_P(, ProgramFileNames, testing::ValuesIn(PlaceCases), CaseName());

TEST(ProgramFolder, WritableUnlessLockedOrMissing) {
    const testsupport::TempProgramFolder folder;
    ASSERT_TRUE(folder.makeFolder("locked"));
    ASSERT_EQ(::chmod(folder.filePath("locked").c_str(), 0555), 0);
    folder.writeFile("file", "");

    EXPECT_TRUE(dialdex::folderIsWritable(folder.path()));
    // Locked counts as locked even for the superuser, who could write there all the same.
    EXPECT_FALSE(dialdex::folderIsWritable(folder.filePath("locked")));
    EXPECT_FALSE(dialdex::folderIsWritable(folder.filePath("missing")));
    EXPECT_FALSE(dialdex::folderIsWritable(folder.filePath("file")));
}

TEST(ProgramFolder, ChosenForThisProcessFromTheEnvironment) {
    const testsupport::TempProgramFolder folder;
    ASSERT_TRUE(folder.makeFolder("bin"));
    ASSERT_EQ(::chmod(folder.filePath("bin").c_str(), 0555), 0);
    ::setenv("XDG_DATA_HOME", folder.filePath("data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", folder.filePath("config").c_str(), 1);

    const dialdex::ProgramFileNames installed = dialdex::programFileNames(folder.filePath("bin/dialdex"));
    EXPECT_EQ(installed.phoneList, folder.filePath("data/dialdex/dialdex.csv"));
    EXPECT_EQ(installed.settings, folder.filePath("config/dialdex/dialdex.INI"));
    const dialdex::ProgramFileNames copy = dialdex::programFileNames(folder.executablePath());
    EXPECT_EQ(copy.phoneList, folder.phoneListPath());
    EXPECT_EQ(copy.settings, folder.settingsPath());
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST(ProgramFolder, MissingFoldersAreMadeForTheUserAlone) {
    const testsupport::TempProgramFolder folder;
    ASSERT_TRUE(folder.makeFolder("data"));

    dialdex::createFoldersFor(folder.filePath("data/a/b/dialdex.csv"));
    EXPECT_EQ(folder.entries("data"), std::vector<std::string>{"a"});
    EXPECT_EQ(folder.entries("data/a"), std::vector<std::string>{"b"});
    EXPECT_TRUE(folder.entries("data/a/b").empty());
    struct stat info {};
    ASSERT_EQ(::stat(folder.filePath("data/a/b").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The folder that was there keeps its mode.
    ASSERT_EQ(::stat(folder.filePath("data").c_str(), &info), 0);
    EXPECT_NE(info.st_mode & 0777, 0700u);
}

TEST(ProgramFolder, FolderOfAPath) {
    EXPECT_EQ(dialdex::folderOf("/opt/x/dialdex"), "/opt/x");
    EXPECT_EQ(dialdex::folderOf("/dialdex"), "/");
    EXPECT_EQ(dialdex::folderOf("dialdex"), ".");
}

} // namespace
