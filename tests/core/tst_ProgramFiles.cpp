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
    std::string executable;
    dialdex::ProgramFolder folder;
    dialdex::UserFolders folders;
    std::string phoneList;
    std::string settings;
};

const dialdex::ProgramFolder Portable{true, false};
const dialdex::ProgramFolder Locked{false, false};
const dialdex::ProgramFolder Installed{false, true};
// Root may write to /usr/bin, and a user to ~/.local/bin.
const dialdex::ProgramFolder InstalledWritable{true, true};

const PlaceCase PlaceCases[] = {
    {"writable folder keeps them beside",
     "/opt/x/dialdex",
     Portable,
     {"/d", "/c", "/home/ann"},
     "/opt/x/dialdex.csv",
     "/opt/x/dialdex.INI"},
    {"build tree keeps them beside",
     "/src/dialdex/build/dialdex",
     Portable,
     {"/d", "/c", "/home/ann"},
     "/src/dialdex/build/dialdex.csv",
     "/src/dialdex/build/dialdex.INI"},
    {"XDG folders",
     "/opt/x/dialdex",
     Locked,
     {"/d", "/c", "/home/ann"},
     "/d/dialdex/dialdex.csv",
     "/c/dialdex/dialdex.INI"},
    {"system install",
     "/usr/bin/dialdex",
     Installed,
     {"", "", "/home/ann"},
     "/home/ann/.local/share/dialdex/dialdex.csv",
     "/home/ann/.config/dialdex/dialdex.INI"},
    {"root in /usr/bin",
     "/usr/bin/dialdex",
     InstalledWritable,
     {"", "", "/root"},
     "/root/.local/share/dialdex/dialdex.csv",
     "/root/.config/dialdex/dialdex.INI"},
    {"home prefix",
     "/home/ann/.local/bin/dialdex",
     InstalledWritable,
     {"", "/c", "/home/ann"},
     "/home/ann/.local/share/dialdex/dialdex.csv",
     "/c/dialdex/dialdex.INI"},
    {"unset variables",
     "/opt/x/dialdex",
     Locked,
     {"", "", "/home/ann"},
     "/home/ann/.local/share/dialdex/dialdex.csv",
     "/home/ann/.config/dialdex/dialdex.INI"},
    {"relative variables are ignored",
     "/opt/x/dialdex",
     Locked,
     {"share", "./conf", "/home/ann"},
     "/home/ann/.local/share/dialdex/dialdex.csv",
     "/home/ann/.config/dialdex/dialdex.INI"},
    {"one variable set",
     "/opt/x/dialdex",
     Locked,
     {"", "/c", "/home/ann"},
     "/home/ann/.local/share/dialdex/dialdex.csv",
     "/c/dialdex/dialdex.INI"},
    {"no home, variables set",
     "/opt/x/dialdex",
     Locked,
     {"/d", "/c", ""},
     "/d/dialdex/dialdex.csv",
     "/c/dialdex/dialdex.INI"},
    {"no home at all", "/opt/x/dialdex", Locked, {"", "", ""}, "/opt/x/dialdex.csv", "/opt/x/dialdex.INI"},
    {"installed without any home",
     "/usr/bin/dialdex",
     InstalledWritable,
     {"", "", ""},
     "/usr/bin/dialdex.csv",
     "/usr/bin/dialdex.INI"},
};

class ProgramFileNames : public testing::TestWithParam<PlaceCase> {};

TEST_P(ProgramFileNames, LieBesideOrInTheUsersFolders) {
    const PlaceCase& c = GetParam();
    const dialdex::ProgramFileNames names = dialdex::programFileNames(c.executable, c.folder, c.folders);
    EXPECT_EQ(names.phoneList, c.phoneList);
    EXPECT_EQ(names.settings, c.settings);
    EXPECT_EQ(names.inUserFolders, names.phoneList != dialdex::fileBesideExecutable(c.executable, ".csv"));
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

struct LayoutCase {
    const char* name;
    std::vector<std::string> folders; // made in a fresh folder, in this order
    std::string file;                 // an empty file made after them, when named
    std::string executable;
    bool installed;
};

const LayoutCase LayoutCases[] = {
    {"package", {"usr", "usr/bin", "usr/share", "usr/share/dialdex"}, "", "usr/bin/dialdex", true},
    {"home prefix", {".local", ".local/bin", ".local/share", ".local/share/dialdex"}, "", ".local/bin/dialdex", true},
    {"bin without the shared files", {"usr", "usr/bin", "usr/share"}, "", "usr/bin/dialdex", false},
    {"shared files of another program",
     {"usr", "usr/bin", "usr/share", "usr/share/other"},
     "",
     "usr/bin/dialdex",
     false},
    {"portable folder", {"dialdex", "dialdex/share", "dialdex/share/dialdex"}, "", "dialdex/dialdex", false},
    {"build tree", {"build", "build/share", "build/share/dialdex"}, "", "build/dialdex", false},
    {"folder only named like bin", {"xbin", "share", "share/dialdex"}, "", "xbin/dialdex", false},
    {"shared files not a folder", {"bin", "share"}, "share/dialdex", "bin/dialdex", false},
};

class InstalledProgram : public testing::TestWithParam<LayoutCase> {};

TEST_P(InstalledProgram, RunsFromBinBesideItsSharedFiles) {
    const LayoutCase& c = GetParam();
    const testsupport::TempProgramFolder root;
    for (const std::string& folder : c.folders)
        ASSERT_TRUE(root.makeFolder(folder)) << folder;
    if (!c.file.empty())
        root.writeFile(c.file, "");
    EXPECT_EQ(dialdex::isInstalledProgram(root.filePath(c.executable)), c.installed);
}

INSTANTIATE_TEST_SUITE_P(, InstalledProgram, testing::ValuesIn(LayoutCases), CaseName());

// The environment and the folders of this process decide; the variables are set for the test alone.
class ThisProcess : public testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", folder.filePath("data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", folder.filePath("config").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
    }
    void expectInUserFolders(const dialdex::ProgramFileNames& names) {
        EXPECT_EQ(names.phoneList, folder.filePath("data/dialdex/dialdex.csv"));
        EXPECT_EQ(names.settings, folder.filePath("config/dialdex/dialdex.INI"));
        EXPECT_TRUE(names.inUserFolders);
    }

    const testsupport::TempProgramFolder folder;
};

TEST_F(ThisProcess, LockedFolderSendsTheFilesToTheUsersFolders) {
    ASSERT_TRUE(folder.makeFolder("bin"));
    ASSERT_EQ(::chmod(folder.filePath("bin").c_str(), 0555), 0);
    expectInUserFolders(dialdex::programFileNames(folder.filePath("bin/dialdex")));

    const dialdex::ProgramFileNames copy = dialdex::programFileNames(folder.executablePath());
    EXPECT_EQ(copy.phoneList, folder.phoneListPath());
    EXPECT_EQ(copy.settings, folder.settingsPath());
    EXPECT_FALSE(copy.inUserFolders);
}

TEST_F(ThisProcess, InstalledProgramInAWritablePrefixUsesTheUsersFolders) {
    for (const char* name : {"prefix", "prefix/bin", "prefix/share", "prefix/share/dialdex"})
        ASSERT_TRUE(folder.makeFolder(name));
    ASSERT_TRUE(dialdex::folderIsWritable(folder.filePath("prefix/bin")));
    expectInUserFolders(dialdex::programFileNames(folder.filePath("prefix/bin/dialdex")));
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
