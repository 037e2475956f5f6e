#include "core/FirstStart.h"
#include "core/WriteError.h"
#include "support/core/CaseName.h"
#include "support/core/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::CaseName;

namespace {

const std::string Example = "Name,Phone,Tab\r\nAnn,555 0134,Friends\r\n";

// What stands in the user's folders before the start, and what the start finds there afterwards.
struct FirstStartCase {
    const char* name;
    bool installed;     // the program ships an example list
    bool inUserFolders; // the files go to the user's folders
    bool exampleThere;
    std::string list;     // the list's bytes before the start; "-" for no list
    std::string settings; // the same for the settings file
    bool danglingList;    // a link to nowhere where the list goes
    bool copied;
};

const FirstStartCase FirstStartCases[] = {
    {"installed, nothing there yet", true, true, true, "-", "-", false, true},
    {"installed, a list there", true, true, true, "Mine\r\n", "-", false, false},
    {"installed, only settings there", true, true, true, "-", "[Window]\r\n", false, false},
    {"installed, an empty list there", true, true, true, "", "-", false, false},
    {"installed, a dangling link as the list", true, true, true, "-", "-", true, false},
    {"installed, the example gone", true, true, false, "-", "-", false, false},
    {"not installed, user folders", false, true, true, "-", "-", false, false},
    {"files beside the program", true, false, true, "-", "-", false, false},
};

class FirstStart : public testing::TestWithParam<FirstStartCase> {};

TEST_P(FirstStart, CopiesTheExampleOnlyIntoEmptyUserFolders) {
    const FirstStartCase& c = GetParam();
    const testsupport::TempProgramFolder home;
    ASSERT_TRUE(home.makeFolder("share"));
    if (c.exampleThere)
        home.writeFile("share/dialdex.csv", Example);
    ASSERT_TRUE(home.makeFolder("config") && home.makeFolder("config/dialdex"));
    if (c.settings != "-")
        home.writeFile("config/dialdex/dialdex.INI", c.settings);
    if (c.list != "-" || c.danglingList) {
        ASSERT_TRUE(home.makeFolder("data") && home.makeFolder("data/dialdex"));
    }
    if (c.list != "-")
        home.writeFile("data/dialdex/dialdex.csv", c.list);
    if (c.danglingList) {
        ASSERT_EQ(::symlink("nowhere.csv", home.filePath("data/dialdex/dialdex.csv").c_str()), 0);
    }

    dialdex::ProgramFileNames files;
    files.phoneList = home.filePath("data/dialdex/dialdex.csv");
    files.settings = home.filePath("config/dialdex/dialdex.INI");
    files.inUserFolders = c.inUserFolders;
    files.exampleList = c.installed ? home.filePath("share/dialdex.csv") : "";

    EXPECT_EQ(dialdex::copyExampleForFirstStart(files), c.copied);
    if (c.copied) {
        EXPECT_EQ(home.readFile("data/dialdex/dialdex.csv"), Example);
        struct stat info {};
        ASSERT_EQ(::stat(home.filePath("data/dialdex").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    } else if (c.list != "-") {
        EXPECT_EQ(home.readFile("data/dialdex/dialdex.csv"), c.list);
    } else if (!c.danglingList) {
        EXPECT_FALSE(home.exists("data"));
    }
    // The settings are the close's to write.
    EXPECT_EQ(home.exists("config/dialdex/dialdex.INI"), c.settings != "-");
}

INSTANTIATE_TEST_SUITE_P(, FirstStart, testing::ValuesIn(FirstStartCases), CaseName());

TEST(FirstStartCopy, AFolderThatCannotBeMadeIsNamedInTheError) {
    const testsupport::TempProgramFolder home;
    home.writeFile("example.csv", Example);
    // A file stands where the data folder would go.
    home.writeFile("data", "");
    dialdex::ProgramFileNames files{home.filePath("data/dialdex/dialdex.csv"), home.filePath("dialdex.INI"), true,
                                    home.filePath("example.csv")};
    try {
        dialdex::copyExampleForFirstStart(files);
        FAIL() << "the copy was said to be written";
    } catch (const dialdex::WriteError& error) {
        EXPECT_NE(std::string(error.what()).find(files.phoneList), std::string::npos) << error.what();
    }
}

TEST(FirstStartExample, LiesInTheInstalledProgramsSharedFiles) {
    const testsupport::TempProgramFolder root;
    for (const char* folder : {"usr", "usr/bin", "usr/share", "usr/share/dialdex", "portable"})
        ASSERT_TRUE(root.makeFolder(folder));
    EXPECT_EQ(dialdex::installedExampleList(root.filePath("usr/bin/dialdex")),
              root.filePath("usr/share/dialdex/examples/dialdex.csv"));
    EXPECT_EQ(dialdex::installedExampleList(root.filePath("portable/dialdex")), "");
}

} // namespace
