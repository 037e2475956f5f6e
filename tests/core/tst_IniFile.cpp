#include "core/DialdexError.h"
#include "core/IniFile.h"
#include "core/IniKeys.h"
#include "support/core/CaseName.h"
#include "support/core/ChildProcess.h"
#include "support/core/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace dialdex;
using testsupport::CaseName;
using testsupport::TempProgramFolder;

namespace fs = std::filesystem;

namespace {

// Files in the folder other than the settings file: a write must leave no temporary file behind.
std::vector<std::string> strayFiles(const TempProgramFolder& folder) {
    std::vector<std::string> names;
    for (const std::string& name : folder.entries())
        if (name != "dialdex.INI" && !fs::is_directory(folder.filePath(name)))
            names.push_back(name);
    return names;
}

const std::string Fallback = "<default>";

struct ReadStringCase {
    const char* name;
    std::string file;
    std::string section;
    std::string key;
    std::string expected;
};

const ReadStringCase ReadStringCases[] = {
    {"plain", "[Window]\r\nTop=5\r\n", "Window", "Top", "5"},
    {"case of names", "[WINDOW]\r\ntOP=5\r\n", "window", "Top", "5"},
    {"blanks around names in file", "  [ Window ]  \r\n\t Top  =5\r\n", "Window", "Top", "5"},
    {"blanks around names asked", "[Window]\r\nTop=5\r\n", " Window ", "\tTop ", "5"},
    {"blanks around value", "[W]\r\nK=  a b \t\r\n", "W", "K", "a b"},
    {"double quotes removed", "[W]\r\nK= \" a \" \r\n", "W", "K", " a "},
    {"single quotes removed", "[W]\r\nK='a'\r\n", "W", "K", "a"},
    {"only one pair of quotes removed", "[W]\r\nK=\"\"a\"\"\r\n", "W", "K", "\"a\""},
    {"unmatched quotes kept", "[W]\r\nK=\"a'\r\n", "W", "K", "\"a'"},
    {"lone quote kept", "[W]\r\nK=\"\r\n", "W", "K", "\""},
    {"comment line", "[W]\r\n;K=1\r\nK=2\r\n", "W", "K", "2"},
    {"indented comment line", "[W]\r\n  ;K=1\r\n", "W", "K", Fallback},
    {"semicolon in value is data", "[W]\r\nK=a ; b\r\n", "W", "K", "a ; b"},
    {"equals sign in value", "[W]\r\nK=a=b\r\n", "W", "K", "a=b"},
    {"first duplicate key wins", "[W]\r\nK=1\r\nk=2\r\n", "W", "K", "1"},
    {"first duplicate section counts", "[W]\r\nX=1\r\n[V]\r\n[w]\r\nK=2\r\n", "W", "K", Fallback},
    {"key of another section", "[A]\r\nK=1\r\n[B]\r\nX=2\r\n", "B", "K", Fallback},
    {"key before any section", "K=1\r\n[A]\r\n", "A", "K", Fallback},
    {"missing section", "[A]\r\nK=1\r\n", "B", "K", Fallback},
    {"line without equals sign", "[A]\r\nK\r\n", "A", "K", Fallback},
    {"empty value is a value", "[A]\r\nK=\r\n", "A", "K", ""},
    {"LF line ends", "[A]\nK=1\nL=2\n", "A", "L", "2"},
    {"mixed line ends", "[A]\nK=1\r\nL=2", "A", "K", "1"},
    {"no line end at the end", "[A]\r\nK=1", "A", "K", "1"},
    {"bytes as they are", "[A]\r\nK=\xE9t\xC3\xA9\x01\r\n", "A", "K", "\xE9t\xC3\xA9\x01"},
    {"value cut to 255 bytes", "[A]\r\nK=" + std::string(300, 'v') + "\r\n", "A", "K", std::string(255, 'v')},
    {"names cut to 127 characters", "[A]\r\n" + std::string(127, 'k') + "=1\r\n", "A", std::string(200, 'k'), "1"},
};

class IniReadString : public testing::TestWithParam<ReadStringCase> {};

TEST_P(IniReadString, GivesTheStoredValueOrTheDefault) {
    const ReadStringCase& c = GetParam();
    TempProgramFolder folder;
    folder.writeFile("dialdex.INI", c.file);
    const IniFile ini(folder.settingsPath());
    EXPECT_EQ(ini.ReadString(c.section, c.key, Fallback), c.expected);
    // Only a key the section holds is there, an empty value too; the rest read as the default.
    EXPECT_EQ(ini.ValueExists(c.section, c.key), c.expected != Fallback);
}

INSTANTIATE_TEST_SUITE_P(, IniReadString, testing::ValuesIn(ReadStringCases), CaseName());

TEST(IniFile, MissingFileReadsDefaults) {
    TempProgramFolder folder;
    const IniFile ini(folder.settingsPath());
    EXPECT_EQ(ini.ReadString("Modem", "Init", "C0"), "C0");
    EXPECT_EQ(ini.ReadInteger("Window", "Width", 400), 400);
    EXPECT_EQ(ini.ReadBool("Modem", "StartInit", true), true);
    EXPECT_EQ(ini.ReadBool("Modem", "Enabled", false), false);
    EXPECT_FALSE(folder.exists("dialdex.INI"));
}

struct WriteCase {
    const char* name;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

const WriteCase WriteCases[] = {
    {"existing key", "; mine \xE9\r\n[Window]\r\n; note\r\nTop=1\r\nOwn = x;y \r\n\r\n[Sort]\r\n", "Window", "Top", "5",
     "; mine \xE9\r\n[Window]\r\n; note\r\nTop=5\r\nOwn = x;y \r\n\r\n[Sort]\r\n"},
    {"key spelling and spacing kept", "[window]\r\n  TOP = 1\r\n", "Window", "Top", "5", "[window]\r\n  TOP =5\r\n"},
    {"same value keeps the line", "[W]\r\nTop = '5'  \r\n", "W", "Top", "5", "[W]\r\nTop = '5'  \r\n"},
    {"first duplicate written", "[A]\r\nK=1\r\nK=2\r\n", "A", "K", "3", "[A]\r\nK=3\r\nK=2\r\n"},
    {"new key after last key of its section", "[A]\r\nX=1\r\n; about B\r\n\r\n[B]\r\nY=2\r\n", "A", "K", "v",
     "[A]\r\nX=1\r\nK=v\r\n; about B\r\n\r\n[B]\r\nY=2\r\n"},
    {"new key in a section without keys", "[A]\r\n; nothing yet\r\n[B]\r\n", "A", "K", "v",
     "[A]\r\nK=v\r\n; nothing yet\r\n[B]\r\n"},
    {"new key with blanks around its name", "[A]\r\n", " A ", " K ", "v", "[A]\r\nK=v\r\n"},
    {"new section at the end", "[A]\r\nX=1\r\n", "B", "K", "v", "[A]\r\nX=1\r\n\r\n[B]\r\nK=v\r\n"},
    {"new section after a blank line", "[A]\r\nX=1\r\n\r\n", "B", "K", "v", "[A]\r\nX=1\r\n\r\n[B]\r\nK=v\r\n"},
    {"empty file", "", "B", "K", "v", "[B]\r\nK=v\r\n"},
    {"LF file written with CR LF", "; c\n[A]\nX=1\nY=2", "A", "X", "3", "; c\r\n[A]\r\nX=3\r\nY=2\r\n"},
    {"lone CR inside a line kept", "; a\rb\r\n[A]\r\n", "A", "K", "v", "; a\rb\r\n[A]\r\nK=v\r\n"},
    {"value with blanks quoted", "[A]\r\n", "A", "K", " v ", "[A]\r\nK=\" v \"\r\n"},
    {"quoted value quoted again", "[A]\r\n", "A", "K", "'v'", "[A]\r\nK=\"'v'\"\r\n"},
    {"semicolon written as it is", "[A]\r\n", "A", "K", ";", "[A]\r\nK=;\r\n"},
    {"value cut at a line break", "[A]\r\n", "A", "K", "one\r\ntwo", "[A]\r\nK=one\r\n"},
};

class IniWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyItsLine) {
    const WriteCase& c = GetParam();
    TempProgramFolder folder;
    folder.writeFile("dialdex.INI", c.before);
    IniFile ini(folder.settingsPath());
    ini.WriteString(c.section, c.key, c.value);
    EXPECT_EQ(folder.readFile("dialdex.INI"), c.after);
    EXPECT_EQ(strayFiles(folder), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(, IniWrite, testing::ValuesIn(WriteCases), CaseName());

struct ValueCase {
    const char* name;
    std::string value;
};

const ValueCase ValueCases[] = {
    {"empty", ""},
    {"plain", "ATDT"},
    {"leading blank", " C0"},
    {"trailing blank", "C0 "},
    {"blanks only", "   "},
    {"tabs", "\tx\t"},
    {"double quoted", "\"x\""},
    {"single quoted", "'x'"},
    {"two quotes", "\"\""},
    {"one quote", "\""},
    {"quote at start only", "\"x"},
    {"quoted with blanks outside", " \"x\" "},
    {"semicolon", ";"},
    {"semicolon inside", "a;b"},
    {"equals sign", "=x="},
    {"brackets", "[Window]"},
    {"8-bit bytes", "M\xFCller \xC3\xA9"},
    {"255 bytes", std::string(255, 'z')},
};

class IniValue : public testing::TestWithParam<ValueCase> {};

TEST_P(IniValue, ReadsBackAsWritten) {
    const std::string& value = GetParam().value;
    TempProgramFolder folder;
    folder.writeFile("dialdex.INI", "[Modem]\r\nInit=old\r\nStart=DT\r\n");
    const std::string path = folder.settingsPath();
    IniFile ini(path);
    ini.WriteString("Modem", "Init", value);
    ini.WriteString("Modem", "New", value);
    EXPECT_EQ(ini.ReadString("Modem", "Init", "<default>"), value);
    const IniFile fresh(path);
    EXPECT_EQ(fresh.ReadString("Modem", "Init", "<default>"), value);
    EXPECT_EQ(fresh.ReadString("Modem", "New", "<default>"), value);
    EXPECT_EQ(fresh.ReadString("Modem", "Start", "<default>"), "DT");
}

INSTANTIATE_TEST_SUITE_P(, IniValue, testing::ValuesIn(ValueCases), CaseName());

struct IntegerCase {
    const char* name;
    std::string stored;
    int32_t expected;
};

const IntegerCase IntegerCases[] = {
    {"decimal", "400", 400},
    {"0x", "0x190", 400},
    {"blanks trimmed before the 0x rule", "  0X190 ", 400},
    {"dollar", "$190", 400},
    {"quoted leading blanks", "\"   400\"", 400},
    {"quoted blank before 0x", "\" 0x190\"", -3},
    {"letters after digits", "400px", -3},
    {"empty", "", -3},
    {"negative", "-12", -12},
    {"beyond 16 bits kept whole", "70000", 70000},
};

class IniReadInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(IniReadInteger, GivesTheNumberOrTheDefault) {
    const IntegerCase& c = GetParam();
    TempProgramFolder folder;
    folder.writeFile("dialdex.INI", "[Window]\r\nWidth=" + c.stored + "\r\n");
    const IniFile ini(folder.settingsPath());
    EXPECT_EQ(ini.ReadInteger("Window", "Width", -3), c.expected);
}

INSTANTIATE_TEST_SUITE_P(, IniReadInteger, testing::ValuesIn(IntegerCases), CaseName());

struct BoolCase {
    const char* name;
    std::string stored;
    bool defaultValue;
    bool expected;
};

const BoolCase BoolCases[] = {
    {"1", "1", false, true},
    {"0", "0", true, false},
    {"2 is true", "2", false, true},
    {"-1 is true", "-1", false, true},
    {"hex", "$10", false, true},
    {"word gives default true", "yes", true, true},
    {"word gives default false", "yes", false, false},
    {"empty gives default", "", true, true},
};

class IniReadBool : public testing::TestWithParam<BoolCase> {};

TEST_P(IniReadBool, GivesTheFlagOrTheDefault) {
    const BoolCase& c = GetParam();
    TempProgramFolder folder;
    folder.writeFile("dialdex.INI", "[Sort]\r\nOn=" + c.stored + "\r\n");
    const IniFile ini(folder.settingsPath());
    EXPECT_EQ(ini.ReadBool("Sort", "On", c.defaultValue), c.expected);
}

INSTANTIATE_TEST_SUITE_P(, IniReadBool, testing::ValuesIn(BoolCases), CaseName());

TEST(IniFile, IntegerAndFlagWrites) {
    TempProgramFolder folder;
    IniFile ini(folder.settingsPath());
    ini.WriteInteger("Window", "Top", -5);
    ini.WriteInteger("Window", "Width", 2147483647);
    ini.WriteBool("Sort", "On", true);
    ini.WriteBool("Sort", "Down", false);
    EXPECT_EQ(folder.readFile("dialdex.INI"),
              "[Window]\r\nTop=-5\r\nWidth=2147483647\r\n\r\n[Sort]\r\nOn=1\r\nDown=0\r\n");
    EXPECT_EQ(ini.ReadInteger("Window", "Top", 0), -5);
    EXPECT_EQ(ini.ReadBool("Sort", "Down", true), false);
}

TEST(IniFile, ReadsSeeTheFileAsItIsNow) {
    TempProgramFolder folder;
    const std::string path = folder.settingsPath();
    IniFile writer(path);
    const IniFile reader(path);
    EXPECT_EQ(reader.ReadString("Modem", "Init", "C0"), "C0");
    writer.WriteString("Modem", "Init", "Z");
    EXPECT_EQ(reader.ReadString("Modem", "Init", "C0"), "Z");
    folder.writeFile("dialdex.INI", "[Modem]\nInit=by hand\n");
    EXPECT_EQ(reader.ReadString("Modem", "Init", "C0"), "by hand");
    EXPECT_EQ(writer.FileName(), path);
}

enum class Refusal { ReadOnlyFile, MissingFolder, NameOfAFolder };

struct RefusalCase {
    const char* name;
    Refusal kind;
};

const RefusalCase RefusalCases[] = {
    {"read-only file", Refusal::ReadOnlyFile},
    {"missing folder", Refusal::MissingFolder},
    {"name of a folder", Refusal::NameOfAFolder},
};

class IniRefusedWrite : public testing::TestWithParam<RefusalCase> {};

TEST_P(IniRefusedWrite, RaisesAnErrorAndChangesNothing) {
    const Refusal kind = GetParam().kind;
    TempProgramFolder folder;
    const std::string original = "; kept\r\n[Window]\r\nTop=1\r\n";
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    std::string path = folder.settingsPath();
    if (kind == Refusal::ReadOnlyFile) {
        folder.writeFile("dialdex.INI", original);
        fs::permissions(path, readOnly);
    } else if (kind == Refusal::MissingFolder) {
        path = folder.filePath("nowhere/dialdex.INI");
    } else {
        ASSERT_TRUE(folder.makeFolder("dialdex.INI"));
    }
    IniFile ini(path);
    try {
        ini.WriteString("Window", "Top", "2");
        FAIL() << "no error raised";
    } catch (const DialdexError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
    if (kind == Refusal::ReadOnlyFile) {
        EXPECT_EQ(folder.readFile("dialdex.INI"), original);
        EXPECT_EQ(fs::status(path).permissions(), readOnly);
        EXPECT_EQ(ini.ReadInteger("Window", "Top", 0), 1);
    }
    EXPECT_EQ(strayFiles(folder), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(, IniRefusedWrite, testing::ValuesIn(RefusalCases), CaseName());

TEST(IniFile, WriteKeepsPermissions) {
    TempProgramFolder folder;
    folder.writeFile("dialdex.INI", "[Window]\r\nTop=1\r\n");
    const std::string path = folder.settingsPath();
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(path, mode);
    IniFile ini(path);
    ini.WriteInteger("Window", "Top", 2);
    EXPECT_EQ(ini.ReadInteger("Window", "Top", 0), 2);
    EXPECT_EQ(fs::status(path).permissions(), mode);
}

TEST(IniFile, WritableFileInLockedFolderIsRefusedAndKept) {
    // A file cannot be replaced whole where no new file can be made beside it; writing it in place could leave it
    // cut off half-way, so it is not written at all.
    TempProgramFolder folder;
    folder.writeFile("dialdex.INI", "[Window]\r\nTop=1\r\n");
    const std::string path = folder.settingsPath();
    const std::string outcome = testsupport::inChildProcess([&]() -> std::string {
        chmod(path.c_str(), 0666);
        chmod(folder.path().c_str(), 0555);
        if (geteuid() == 0 && !testsupport::becomeNobody())
            return "skip: cannot give up the right to write any file";
        IniFile ini(path);
        try {
            ini.WriteString("Window", "Top", "123456");
            return "the write went through";
        } catch (const DialdexError& e) {
            if (e.what() != "Unable to write to " + path)
                return std::string("wrong message: ") + e.what();
        }
        return folder.readFile("dialdex.INI") == "[Window]\r\nTop=1\r\n" ? "" : "the file was changed";
    });
    chmod(folder.path().c_str(), 0700);
    if (outcome.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << outcome;
    EXPECT_EQ(outcome, "");
}

TEST(IniFile, PassWritesEverythingAtOnceAtTheEnd) {
    TempProgramFolder folder;
    const std::string old = "; mine\r\n[Window]\r\nTop=1\r\n";
    folder.writeFile("dialdex.INI", old);
    IniFile ini(folder.settingsPath(), IniFile::Mode::Pass);
    ini.WriteInteger("Window", "Top", 2);
    ini.WriteString("Modem", "Init", "Z");
    // The pass sees its own writes; the file sees nothing yet.
    EXPECT_EQ(ini.ReadInteger("Window", "Top", 0), 2);
    EXPECT_EQ(ini.ReadString("Modem", "Init", ""), "Z");
    EXPECT_EQ(folder.readFile("dialdex.INI"), old);
    ini.UpdateFile();
    EXPECT_EQ(folder.readFile("dialdex.INI"), "; mine\r\n[Window]\r\nTop=2\r\n\r\n[Modem]\r\nInit=Z\r\n");
    EXPECT_EQ(strayFiles(folder), std::vector<std::string>());
}

TEST(IniFile, PassReadsTheFileOnce) {
    TempProgramFolder folder;
    folder.writeFile("dialdex.INI", "[Modem]\r\nInit=first\r\n");
    const IniFile ini(folder.settingsPath(), IniFile::Mode::Pass);
    EXPECT_EQ(ini.ReadString("Modem", "Init", ""), "first");
    folder.writeFile("dialdex.INI", "[Modem]\r\nInit=second\r\n");
    EXPECT_EQ(ini.ReadString("Modem", "Init", ""), "first");
}

struct NothingNewCase {
    const char* name;
    IniFile::Mode mode;
    bool readOnly;
};

const NothingNewCase NothingNewCases[] = {
    {"direct", IniFile::Mode::Direct, false},
    {"pass", IniFile::Mode::Pass, false},
    {"direct on a read-only file", IniFile::Mode::Direct, true},
    {"pass on a read-only file", IniFile::Mode::Pass, true},
};

class IniNothingNew : public testing::TestWithParam<NothingNewCase> {};

// Writing the value a key already holds changes nothing, so there is nothing to refuse either.
TEST_P(IniNothingNew, LeavesTheFileAlone) {
    const NothingNewCase& c = GetParam();
    TempProgramFolder folder;
    const std::string old = "[Window]\nTop = \"1\"\n";
    folder.writeFile("dialdex.INI", old);
    if (c.readOnly)
        fs::permissions(folder.settingsPath(), fs::perms::owner_read);
    struct stat before {};
    ASSERT_EQ(stat(folder.settingsPath().c_str(), &before), 0);
    IniFile ini(folder.settingsPath(), c.mode);
    EXPECT_NO_THROW(ini.WriteInteger("window", "TOP", 1));
    EXPECT_NO_THROW(ini.UpdateFile());
    struct stat after {};
    ASSERT_EQ(stat(folder.settingsPath().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(folder.readFile("dialdex.INI"), old);
}

INSTANTIATE_TEST_SUITE_P(, IniNothingNew, testing::ValuesIn(NothingNewCases), CaseName());

TEST(IniFile, PassOnAnUnreadableFileRefusesTheFirstWrite) {
    TempProgramFolder folder;
    ASSERT_TRUE(folder.makeFolder("dialdex.INI"));
    IniFile ini(folder.settingsPath(), IniFile::Mode::Pass);
    EXPECT_EQ(ini.ReadString("Window", "Top", "none"), "none");
    EXPECT_THROW(ini.WriteString("Window", "Top", "2"), DialdexError);
    EXPECT_NO_THROW(ini.UpdateFile());
    EXPECT_TRUE(fs::is_directory(folder.settingsPath()));
}

TEST(IniFile, WritesOnlyTheKeysThatWereRead) {
    TempProgramFolder folder;
    folder.writeFile("dialdex.INI", "[Window]\r\nTop=1\r\nLeft=2\r\n[Modem]\r\nInit=mine\r\n");
    IniKeys read;
    {
        IniFile reading(folder.settingsPath(), IniFile::Mode::Pass);
        reading.recordReadsIn(read);
        EXPECT_EQ(reading.ReadInteger("Window", "Top", 0), 1);
        EXPECT_EQ(reading.ReadString("Ports", "COM1", "/dev/ttyS0"), "/dev/ttyS0");
    }
    IniFile writing(folder.settingsPath(), IniFile::Mode::Pass);
    writing.writeOnlyKeysIn(read);
    writing.WriteInteger("window", " TOP ", 5);
    writing.WriteInteger("Window", "Left", 0);
    writing.WriteString("Modem", "Init", "C0");
    writing.WriteString("Ports", "COM1", "/dev/ttyS0");
    writing.UpdateFile();
    EXPECT_EQ(folder.readFile("dialdex.INI"),
              "[Window]\r\nTop=5\r\nLeft=2\r\n[Modem]\r\nInit=mine\r\n\r\n[Ports]\r\nCOM1=/dev/ttyS0\r\n");
}

struct OddFileCase {
    const char* name;
    void (*make)(const std::string& path);
};

const OddFileCase OddFileCases[] = {
    {"a pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    {"a link to an endless device", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }},
    {"beyond 16 MiB",
     [](const std::string& path) {
         std::ofstream(path) << "[Window]\r\nTop=1\r\n";
         fs::resize_file(path, (uintmax_t(16) << 20) + 1);
     }},
};

class IniOddFile : public testing::TestWithParam<OddFileCase> {};

TEST_P(IniOddFile, ReadsDefaultsAtOnceAndIsNotWritten) {
    TempProgramFolder folder;
    const std::string path = folder.settingsPath();
    GetParam().make(path);
    IniFile ini(path, IniFile::Mode::Pass);
    EXPECT_EQ(ini.ReadInteger("Window", "Top", 7), 7);
    try {
        ini.WriteInteger("Window", "Top", 2);
        FAIL() << "no error raised";
    } catch (const DialdexError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"dialdex.INI"});
}

INSTANTIATE_TEST_SUITE_P(, IniOddFile, testing::ValuesIn(OddFileCases), CaseName());

} // namespace
