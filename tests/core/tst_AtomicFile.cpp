#include "core/AtomicFile.h"
#include "core/CsvFile.h"
#include "core/IniFile.h"
#include "core/PhoneTable.h"
#include "core/WriteError.h"
#include "support/core/CaseName.h"
#include "support/core/ChildProcess.h"
#include "support/core/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dialdex;
using testsupport::CaseName;
using testsupport::TempProgramFolder;

namespace fs = std::filesystem;

namespace {

PhoneTable longList() {
    PhoneTable t;
    t.SetColCount(2);
    t.SetRowCount(1001);
    t.SetCellText(0, 0, "Name");
    t.SetCellText(1, 0, "Phone");
    for (int32_t r = 1; r <= 1000; ++r) {
        t.SetCellText(0, r, "Entry " + std::to_string(r));
        t.SetCellText(1, r, "555 " + std::to_string(1000 + r));
    }
    return t;
}

enum class Kind { List, Settings };
enum class Fault { LockedFolder, DiskFull, NoEntries, SizeLimit };

struct FaultCase {
    const char* name;
    Kind kind;
    Fault fault;
};

const FaultCase FaultCases[] = {
    {"list, writable file in a read-only folder", Kind::List, Fault::LockedFolder},
    {"list, disk full", Kind::List, Fault::DiskFull},
    {"list, no free entries", Kind::List, Fault::NoEntries},
    {"list, file size limit", Kind::List, Fault::SizeLimit},
    {"settings, writable file in a read-only folder", Kind::Settings, Fault::LockedFolder},
    {"settings, disk full", Kind::Settings, Fault::DiskFull},
    {"settings, no free entries", Kind::Settings, Fault::NoEntries},
    {"settings, file size limit", Kind::Settings, Fault::SizeLimit},
};

const std::string OldList = "Name,Phone\r\nAnn,555 0134\r\n";
// Long enough that writing it again runs past the size limit.
const std::string OldSettings = "; " + std::string(5000, 'c') + "\r\n[Window]\r\nTop=1\r\n";

std::string checkFault(const TempProgramFolder& folder, Kind kind, Fault fault) {
    const std::string name = kind == Kind::List ? "dialdex.csv" : "dialdex.INI";
    const std::string path = folder.filePath(name);
    const std::string old = kind == Kind::List ? OldList : OldSettings;
    if (fault == Fault::DiskFull || fault == Fault::NoEntries) {
        if (!testsupport::enterOwnMounts())
            return "skip: this system allows no mounts of a test's own";
        if (std::string error = testsupport::mountSmallDisk(folder.path(), 64 * 1024, 16); !error.empty())
            return "skip: " + error;
    }
    folder.writeFile(name, old);
    if (folder.readFile(name) != old)
        return "the old file could not be made";

    switch (fault) {
    case Fault::LockedFolder:
        chmod(path.c_str(), 0666);
        chmod(folder.path().c_str(), 0555);
        if (geteuid() == 0 && !testsupport::becomeNobody())
            return "skip: cannot give up the right to write any file";
        if (access(path.c_str(), W_OK) != 0)
            return "the file is not writable for the test";
        break;
    case Fault::DiskFull:
        if (std::string error = testsupport::fillDisk(folder.path(), true, false); !error.empty())
            return error;
        break;
    case Fault::NoEntries:
        if (std::string error = testsupport::fillDisk(folder.path(), false, true); !error.empty())
            return error;
        break;
    case Fault::SizeLimit: {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        break;
    }
    }

    std::string message;
    try {
        if (kind == Kind::List) {
            WriteCsvFile(longList(), path);
        } else {
            IniFile ini(path, IniFile::Mode::Pass);
            ini.WriteString("Window", "Top", "2");
            ini.WriteString("Modem", "Init", "C0");
            ini.UpdateFile();
        }
        return "the write went through";
    } catch (const WriteError& e) {
        message = e.what();
    }
    if (message != "Unable to write to " + path)
        return "wrong message: " + message;
    if (folder.readFile(name) != old)
        return "the old file was changed: " + folder.readFile(name).substr(0, 80);
    for (const std::string& entry : folder.entries())
        if (entry != name && entry != "filler" && entry.rfind("entry", 0) != 0)
            return "left behind: " + entry;
    return {};
}

class WriteFault : public testing::TestWithParam<FaultCase> {};

TEST_P(WriteFault, LeavesTheOldFileWholeAndSaysSo) {
    TempProgramFolder folder;
    const std::string outcome =
        testsupport::inChildProcess([&] { return checkFault(folder, GetParam().kind, GetParam().fault); });
    chmod(folder.path().c_str(), 0700);
    if (outcome.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << outcome;
    EXPECT_EQ(outcome, "");
}

INSTANTIATE_TEST_SUITE_P(, WriteFault, testing::ValuesIn(FaultCases), CaseName());

TEST(AtomicFile, TemporaryNamesCannotBeForeseen) {
    TempProgramFolder folder;
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, folder.path().c_str(), IN_CREATE), 0);
    WriteCsvFile(longList(), folder.phoneListPath());
    WriteCsvFile(longList(), folder.phoneListPath());

    std::vector<std::string> created;
    alignas(inotify_event) char buffer[8192];
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            if (event->len > 0)
                created.emplace_back(event->name);
            p += sizeof(inotify_event) + event->len;
        }
    close(watch);

    // The process number tells a later start whose temporary it was; the letters are drawn at random.
    const std::regex pattern("\\.dialdex\\.csv\\." + std::to_string(getpid()) + "\\.[a-z0-9]{16}\\.tmp");
    std::set<std::string> temporaries;
    for (const std::string& name : created)
        if (name != "dialdex.csv") {
            EXPECT_TRUE(std::regex_match(name, pattern)) << name;
            temporaries.insert(name);
        }
    EXPECT_EQ(temporaries.size(), 2u);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"dialdex.csv"});
}

TEST(AtomicFile, SavesGoThroughWhenEveryFormerNameIsTaken) {
    // Earlier versions named their temporaries by process number and a count, so anyone who could write the folder
    // could take them all beforehand.
    TempProgramFolder folder;
    for (int i = 0; i < 100; ++i)
        folder.writeFile(".dialdex.csv.tmp" + std::to_string(getpid()) + "-" + std::to_string(i), "taken");
    WriteCsvFile(longList(), folder.phoneListPath());
    PhoneTable loaded;
    ReadCsvFile(loaded, folder.phoneListPath());
    EXPECT_EQ(loaded.RowCount(), 1001);
}

struct StaleCase {
    const char* name;
    // The entry's name, given the process number to use.
    std::string (*entry)(pid_t pid);
    enum Writer { Gone, Running, Ours } writer;
    bool removed;
};

std::string current(pid_t pid) {
    return ".dialdex.csv." + std::to_string(pid) + ".abcdefghij012345.tmp";
}

std::string former(pid_t pid) {
    return ".dialdex.csv.tmp" + std::to_string(pid) + "-3";
}

const StaleCase StaleCases[] = {
    {"writer gone", current, StaleCase::Gone, true},
    {"writer gone, former name", former, StaleCase::Gone, true},
    {"settings file's temporary, writer gone",
     [](pid_t pid) { return ".dialdex.INI." + std::to_string(pid) + ".abcdefghij012345.tmp"; }, StaleCase::Gone, true},
    {"writer still running", current, StaleCase::Running, false},
    {"writer still running, former name", former, StaleCase::Running, false},
    {"our own", current, StaleCase::Ours, false},
    {"another file's temporary",
     [](pid_t pid) { return ".phones.csv." + std::to_string(pid) + ".abcdefghij012345.tmp"; }, StaleCase::Gone, false},
    {"random part too short", [](pid_t pid) { return ".dialdex.csv." + std::to_string(pid) + ".abc.tmp"; },
     StaleCase::Gone, false},
    {"no process number", [](pid_t) { return std::string(".dialdex.csv.tmp"); }, StaleCase::Gone, false},
    {"a backup", [](pid_t) { return std::string("dialdex.csv.bak"); }, StaleCase::Gone, false},
};

class StaleTemporaries : public testing::TestWithParam<StaleCase> {};

TEST_P(StaleTemporaries, GoOnlyWhenOursAndTheirWriterHasGone) {
    const StaleCase& c = GetParam();
    TempProgramFolder folder;
    folder.writeFile("dialdex.csv", OldList);
    const pid_t pid = c.writer == StaleCase::Gone   ? testsupport::goneProcess()
                      : c.writer == StaleCase::Ours ? getpid()
                                                    : getppid();
    const std::string name = c.entry(pid);
    folder.writeFile(name, "partial");
    removeStaleTemporaries(folder.phoneListPath());
    removeStaleTemporaries(folder.settingsPath());
    EXPECT_EQ(folder.exists(name), !c.removed);
    EXPECT_EQ(folder.readFile("dialdex.csv"), OldList);
}

INSTANTIATE_TEST_SUITE_P(, StaleTemporaries, testing::ValuesIn(StaleCases), CaseName());

TEST(AtomicFile, StaleTemporaryStillLockedIsKept) {
    // A writer in another process namespace shows a process number that means nothing here; its lock still shows.
    TempProgramFolder folder;
    const std::string name = current(testsupport::goneProcess());
    folder.writeFile(name, "being written");
    const int held = open(folder.filePath(name).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    removeStaleTemporaries(folder.phoneListPath());
    EXPECT_TRUE(folder.exists(name));
    close(held);
    removeStaleTemporaries(folder.phoneListPath());
    EXPECT_FALSE(folder.exists(name));
}

TEST(AtomicFile, StaleTemporaryLinkOrOtherUsersFileIsKept) {
    TempProgramFolder folder;
    folder.writeFile("elsewhere", "not ours to remove");
    const std::string link = current(testsupport::goneProcess());
    fs::create_symlink(folder.filePath("elsewhere"), folder.filePath(link));
    std::string foreign;
    if (geteuid() == 0) {
        foreign = former(testsupport::goneProcess());
        folder.writeFile(foreign, "another user's");
        ASSERT_EQ(chown(folder.filePath(foreign).c_str(), 65534, 65534), 0);
    }
    removeStaleTemporaries(folder.phoneListPath());
    EXPECT_TRUE(fs::is_symlink(folder.filePath(link)));
    EXPECT_EQ(folder.readFile("elsewhere"), "not ours to remove");
    if (!foreign.empty()) {
        EXPECT_TRUE(folder.exists(foreign));
    }
}

TEST(AtomicFile, StaleTemporariesBesideALinkedListGoFromTheTargetsFolder) {
    TempProgramFolder folder;
    ASSERT_TRUE(folder.makeFolder("lists"));
    folder.writeFile("lists/phones.csv", OldList);
    fs::create_symlink(folder.filePath("lists/phones.csv"), folder.phoneListPath());
    const std::string stale =
        "lists/.phones.csv." + std::to_string(testsupport::goneProcess()) + ".abcdefghij012345.tmp";
    folder.writeFile(stale, "partial");
    removeStaleTemporaries(folder.phoneListPath());
    EXPECT_FALSE(folder.exists(stale));
    EXPECT_EQ(folder.readFile("lists/phones.csv"), OldList);
}

} // namespace
