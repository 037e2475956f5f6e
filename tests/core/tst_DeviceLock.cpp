#include "core/DeviceLock.h"
#include "support/core/CaseName.h"
#include "support/core/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::string_literals;
using testsupport::CaseName;
using testsupport::TempProgramFolder;

namespace {

constexpr long OwnPid = 4242;

bool isLocked(const dialdex::LockOutcome& outcome) {
    return outcome.status == dialdex::LockOutcome::Status::Locked;
}
constexpr long LivePid = 777;

std::string binaryPid(std::int32_t pid) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &pid, 4);
    return bytes;
}

struct NameCase {
    const char* name;
    std::string device;
    std::string lockName;
};

const NameCase NameCases[] = {
    {"serial port", "/dev/ttyS0", "LCK..ttyS0"},
    {"USB modem", "/dev/ttyACM0", "LCK..ttyACM0"},
    {"pseudo-terminal", "/dev/pts/3", "LCK..pts_3"},
    {"deeper below dev", "/dev/serial/by-id/usb-modem", "LCK..serial_by-id_usb-modem"},
    {"link outside dev", "/tmp/dialdex-modem", "LCK..dialdex-modem"},
    {"bare name", "ttyS1", "LCK..ttyS1"},
};

class LockName : public testing::TestWithParam<NameCase> {};

TEST_P(LockName, IsThePathBelowDevOrTheFileName) {
    EXPECT_EQ(dialdex::uucpLockName(GetParam().device), GetParam().lockName);
}

INSTANTIATE_TEST_SUITE_P(, LockName, testing::ValuesIn(NameCases), CaseName());

TEST(LockText, IsTenRightAlignedDigitsAndANewline) {
    EXPECT_EQ(dialdex::uucpLockText(1234), "      1234\n");
    EXPECT_EQ(dialdex::uucpLockText(4194304), "   4194304\n");
    EXPECT_EQ(dialdex::uucpLockPid(dialdex::uucpLockText(98765)), 98765);
}

struct PidCase {
    const char* name;
    std::string bytes;
    long pid;
};

const PidCase PidCases[] = {
    {"ASCII, ten digits", "      1234\n", 1234},
    {"ASCII, no padding", "1234\n", 1234},
    {"ASCII, CR LF", "  99\r\n", 99},
    {"ASCII in four bytes", "123\n", 123},
    {"binary", binaryPid(1234), 1234},
    {"binary, large id", binaryPid(4194303), 4194303},
    {"binary zero", binaryPid(0), 0},
    {"binary negative", binaryPid(-5), 0},
    {"empty", "", 0},
    {"blanks only", "          \n", 0},
    {"not a number", "hello\n", 0},
    {"digits and letters", "  12ab\n", 0},
    {"two numbers", " 12 34\n", 0},
    {"too long", "123456789012\n", 0},
    {"Qt lock file", "1234\nprogram\nhost\n", 1234},
    {"second line only", "\n1234\n", 0},
};

class LockPid : public testing::TestWithParam<PidCase> {};

TEST_P(LockPid, ReadsBothFormsAndNothingElse) {
    EXPECT_EQ(dialdex::uucpLockPid(GetParam().bytes), GetParam().pid);
}

INSTANTIATE_TEST_SUITE_P(, LockPid, testing::ValuesIn(PidCases), CaseName());

// A lock folder of our own, with processes that run (LivePid, and ours) and one that has gone.
class LockFolder : public testing::Test {
protected:
    dialdex::DeviceLock makeLock() {
        return dialdex::DeviceLock(folder.path(), OwnPid, [this](long pid) { return alive.count(pid) != 0; });
    }
    std::string lockPath(const std::string& name) const { return folder.filePath(name); }
    // Nothing but the given files: no temporary files left behind.
    std::vector<std::string> files() const { return folder.entries(); }

    TempProgramFolder folder;
    std::set<long> alive{LivePid, OwnPid};
};

TEST_F(LockFolder, FreeDeviceIsLockedInAsciiAndReleased) {
    {
        dialdex::DeviceLock lock = makeLock();
        ASSERT_TRUE(isLocked(lock.lock({"LCK..ttyS0"})));
        EXPECT_EQ(lock.lockFiles(), std::vector<std::string>{lockPath("LCK..ttyS0")});
        EXPECT_EQ(folder.readFile("LCK..ttyS0"), "      4242\n");
        EXPECT_EQ(files(), std::vector<std::string>{"LCK..ttyS0"});
        lock.unlock();
        EXPECT_EQ(files(), std::vector<std::string>());
        ASSERT_TRUE(isLocked(lock.lock({"LCK..ttyS0"})));
    }
    // Gone with the object as well.
    EXPECT_EQ(files(), std::vector<std::string>());
}

struct ExistingCase {
    const char* name;
    std::string bytes;
    bool locks;
};

const ExistingCase ExistingCases[] = {
    {"live ASCII lock", "       777\n", false},    {"live binary lock", binaryPid(777), false},
    {"live lock without padding", "777\n", false}, {"dead ASCII lock", "     31337\n", true},
    {"dead binary lock", binaryPid(31337), true},  {"empty lock", "", true},
    {"lock naming no process", "garbage", true},   {"our id, left by an earlier run", "      4242\n", true},
};

class ExistingLock : public LockFolder, public testing::WithParamInterface<ExistingCase> {};

// Only a lock whose process has gone is taken over; one that names a live process is left as it is.
TEST_P(ExistingLock, IsHonouredOnlyWhileItsProcessRuns) {
    const ExistingCase& c = GetParam();
    folder.writeFile("LCK..pts_3", c.bytes);
    dialdex::DeviceLock lock = makeLock();
    EXPECT_EQ(isLocked(lock.lock({"LCK..pts_3"})), c.locks);
    EXPECT_EQ(folder.readFile("LCK..pts_3"), c.locks ? "      4242\n"s : c.bytes);
    EXPECT_EQ(files(), std::vector<std::string>{"LCK..pts_3"});
    lock.unlock();
    EXPECT_EQ(files(), c.locks ? std::vector<std::string>() : std::vector<std::string>{"LCK..pts_3"});
}

INSTANTIATE_TEST_SUITE_P(, ExistingLock, testing::ValuesIn(ExistingCases), CaseName());

TEST_F(LockFolder, AnotherLockOfThisProcessHoldsTheDevice) {
    dialdex::DeviceLock first = makeLock();
    dialdex::DeviceLock second = makeLock();
    ASSERT_TRUE(isLocked(first.lock({"LCK..ttyS0"})));
    EXPECT_FALSE(isLocked(second.lock({"LCK..ttyS0"})));
    EXPECT_TRUE(second.lockFiles().empty());
    first.unlock();
    EXPECT_TRUE(isLocked(second.lock({"LCK..ttyS0"})));
}

// A link and the device it names are locked under both names, and a lock under either keeps the device.
TEST_F(LockFolder, EveryNameIsLockedOrNone) {
    dialdex::DeviceLock lock = makeLock();
    ASSERT_TRUE(isLocked(lock.lock({"LCK..modem", "LCK..pts_3", "LCK..modem"})));
    EXPECT_EQ(lock.lockFiles(), (std::vector<std::string>{lockPath("LCK..modem"), lockPath("LCK..pts_3")}));
    lock.unlock();

    folder.writeFile("LCK..pts_3", "       777\n");
    EXPECT_FALSE(isLocked(lock.lock({"LCK..modem", "LCK..pts_3"})));
    EXPECT_TRUE(lock.lockFiles().empty());
    EXPECT_EQ(files(), std::vector<std::string>{"LCK..pts_3"});
}

TEST_F(LockFolder, ALockTakenOverByAnotherProgramIsNotRemoved) {
    dialdex::DeviceLock lock = makeLock();
    ASSERT_TRUE(isLocked(lock.lock({"LCK..ttyS0"})));
    folder.writeFile("LCK..ttyS0", "       777\n");
    lock.unlock();
    EXPECT_EQ(folder.readFile("LCK..ttyS0"), "       777\n");
}

TEST(DeviceLock, FolderThatCannotBeWrittenLocksNothingAndRefusesNothing) {
    TempProgramFolder folder;
    dialdex::DeviceLock lock(folder.filePath("absent"), OwnPid, [](long) { return true; });
    const dialdex::LockOutcome outcome = lock.lock({"LCK..ttyS0"});
    EXPECT_TRUE(isLocked(outcome));
    EXPECT_TRUE(outcome.withoutLockFile);
    EXPECT_TRUE(lock.lockFiles().empty());
    EXPECT_EQ(folder.entries(), std::vector<std::string>());
}

struct NamesCase {
    const char* name;
    std::string given;
    std::string resolved;
    std::vector<std::string> names;
};

const NamesCase NamesCases[] = {
    {"serial port", "/dev/ttyS0", "", {"LCK..ttyS0"}},
    {"pseudo-terminal", "/dev/pts/6", "", {"LCK..pts_6", "LCK..6"}},
    {"by-id link",
     "/dev/serial/by-id/usb-X",
     "/dev/ttyACM0",
     {"LCK..serial_by-id_usb-X", "LCK..usb-X", "LCK..ttyACM0"}},
    {"link outside dev", "/tmp/modem", "/dev/pts/3", {"LCK..modem", "LCK..pts_3", "LCK..3"}},
};

class LockNames : public testing::TestWithParam<NamesCase> {};

// minicom's path form and the base name of cu and wvdial, for the path given and for the device behind it.
TEST_P(LockNames, AreBothFormsOfBothPaths) {
    EXPECT_EQ(dialdex::deviceLockNames(GetParam().given, GetParam().resolved), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(, LockNames, testing::ValuesIn(NamesCases), CaseName());

TEST(FhsLockName, IsTheFileName) {
    EXPECT_EQ(dialdex::fhsLockName("/dev/pts/6"), "LCK..6");
    EXPECT_EQ(dialdex::fhsLockName("/dev/serial/by-id/usb-X"), "LCK..usb-X");
    EXPECT_EQ(dialdex::fhsLockName("/dev/ttyUSB0"), "LCK..ttyUSB0");
}

// What another user can plant under a lock's name: none of it is read beyond a lock's size or waited on, and
// all of it keeps the device, named as something that is not a lock file.
struct PlantedCase {
    const char* name;
    std::string kind;
};

const PlantedCase PlantedCases[] = {
    {"FIFO", "fifo"},
    {"link to a lock of a dead process", "link"},
    {"link to dev zero", "zero"},
    {"huge sparse file", "huge"},
    {"folder", "folder"},
};

class PlantedLock : public LockFolder, public testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedLock, IsNoLockFileAndKeepsTheDevice) {
    const std::string path = lockPath("LCK..pts_3");
    const std::string& kind = GetParam().kind;
    if (kind == "fifo") {
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    } else if (kind == "link") {
        folder.writeFile("target", "     31337\n");
        ASSERT_EQ(::symlink(lockPath("target").c_str(), path.c_str()), 0);
    } else if (kind == "zero") {
        ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
    } else if (kind == "huge") {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t(8) << 30), 0);
        ::close(fd);
    } else {
        ASSERT_TRUE(folder.makeFolder("LCK..pts_3"));
    }
    dialdex::DeviceLock lock = makeLock();
    const dialdex::LockOutcome outcome = lock.lock({"LCK..ttyS9", "LCK..pts_3"});
    EXPECT_EQ(outcome.status, dialdex::LockOutcome::Status::NotALockFile);
    EXPECT_EQ(outcome.path, path);
    EXPECT_TRUE(lock.lockFiles().empty());
    // Nothing of ours stays, and what was planted is left alone.
    EXPECT_FALSE(folder.exists("LCK..ttyS9"));
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    if (kind == "link") {
        EXPECT_EQ(folder.readFile("target"), "     31337\n");
    }
}

INSTANTIATE_TEST_SUITE_P(, PlantedLock, testing::ValuesIn(PlantedCases), CaseName());

// The temporary our lock is written under has a name nobody can lay a link in beforehand: links planted under the
// names an earlier version used lead nowhere, and the file they point at is never written.
TEST_F(LockFolder, TemporaryNameCannotBeTakenBeforehand) {
    folder.writeFile("victim", "precious\n");
    for (int n = 0; n < 4; ++n) {
        const std::string planted = lockPath("LTMP." + std::to_string(OwnPid) + "." + std::to_string(n));
        ASSERT_EQ(::symlink(lockPath("victim").c_str(), planted.c_str()), 0);
    }
    dialdex::DeviceLock lock = makeLock();
    ASSERT_TRUE(isLocked(lock.lock({"LCK..ttyS0", "LCK..pts_3"})));
    EXPECT_EQ(folder.readFile("victim"), "precious\n");
    EXPECT_EQ(folder.readFile("LCK..ttyS0"), "      4242\n");
    lock.unlock();
    std::vector<std::string> left = files();
    left.erase(
        std::remove_if(left.begin(), left.end(),
                       [](const std::string& name) { return name.rfind("LTMP.4242.", 0) == 0 && name.size() == 11; }),
        left.end());
    EXPECT_EQ(left, std::vector<std::string>{"victim"});
}

TEST_F(LockFolder, AStaleLockTakenOverIsReported) {
    folder.writeFile("LCK..ttyS0", "     31337\n");
    dialdex::DeviceLock lock = makeLock();
    const dialdex::LockOutcome outcome = lock.lock({"LCK..ttyS0"});
    EXPECT_TRUE(isLocked(outcome));
    EXPECT_TRUE(outcome.tookStale);
    EXPECT_FALSE(outcome.withoutLockFile);
    EXPECT_FALSE(isLocked(makeLock().lock({"LCK..ttyS0"})));
}

TEST_F(LockFolder, AHeldLockNamesItsProcess) {
    folder.writeFile("LCK..6", "       777\n");
    dialdex::DeviceLock lock = makeLock();
    const dialdex::LockOutcome outcome = lock.lock({"LCK..pts_6", "LCK..6"});
    EXPECT_EQ(outcome.status, dialdex::LockOutcome::Status::Held);
    EXPECT_EQ(outcome.holderPid, LivePid);
    EXPECT_EQ(outcome.path, lockPath("LCK..6"));
    EXPECT_EQ(files(), std::vector<std::string>{"LCK..6"});
}

} // namespace
