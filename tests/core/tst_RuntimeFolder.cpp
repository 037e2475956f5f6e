#include "core/RuntimeFolder.h"
#include "support/core/CaseName.h"
#include "support/core/LocalUsers.h"
#include "support/core/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dialdex;
using testsupport::CaseName;
using testsupport::LocalUser;
using testsupport::LocalUsers;
using testsupport::TempProgramFolder;

namespace {

// A machine's temporary folder and a user's home, both inside a test folder.
class Machine {
public:
    Machine() {
        m_folder.makeFolder("tmp");
        ::chmod(m_folder.filePath("tmp").c_str(), 01777);
        places.tempFolder = m_folder.filePath("tmp");
        places.userName = "ann";
        places.keepFolder = m_folder.filePath("home/.cache/dialdex");
        places.hostName = "desk";
    }
    std::string usual() const { return places.tempFolder + "/runtime-ann"; }
    // Another user makes the usual folder first.
    ::testing::AssertionResult giveUsualTo(const LocalUser& other) const {
        if (::mkdir(usual().c_str(), 0700) != 0 || ::chown(usual().c_str(), other.uid, other.gid) != 0)
            return ::testing::AssertionFailure() << "cannot give " << usual() << " to " << other.name;
        return ::testing::AssertionSuccess();
    }
    std::string path(const std::string& name) const { return m_folder.filePath(name); }

    RuntimePlaces places;

private:
    TempProgramFolder m_folder;
};

mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

bool isOursAlone(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 07777) == 0700;
}

// What stands under the usual name before the start.
enum class Usual { Missing, Ours, OthersFolder, OpenToOthers, OthersLink, PlainFile };

struct UsualCase {
    const char* name;
    Usual usual;
    // The start uses a private folder of its own, and says why.
    bool privateFolder;
    const char* why;
};

const UsualCase UsualCases[] = {
    {"missing, so made", Usual::Missing, false, ""},
    {"the user's alone", Usual::Ours, false, ""},
    {"another user's folder", Usual::OthersFolder, true, "Another user, %o, had taken the usual runtime folder %u"},
    {"the user's, open to others", Usual::OpenToOthers, true,
     "The usual runtime folder %u is open to other users (mode 0755)"},
    {"another user's link to a folder of the user's", Usual::OthersLink, true,
     "Another user, %o, had taken the usual runtime folder %u"},
    {"a plain file", Usual::PlainFile, true, "The usual runtime folder %u is not a folder"},
};

std::string filledIn(std::string text, const std::string& usual, const std::string& owner) {
    for (size_t at; (at = text.find("%u")) != std::string::npos;)
        text.replace(at, 2, usual);
    for (size_t at; (at = text.find("%o")) != std::string::npos;)
        text.replace(at, 2, owner);
    return text;
}

class RuntimeFolderFor : public testing::TestWithParam<UsualCase> {};

TEST_P(RuntimeFolderFor, UsualName) {
    const UsualCase& c = GetParam();
    LocalUsers users;
    const bool needsOther = c.usual == Usual::OthersFolder || c.usual == Usual::OthersLink;
    if (needsOther && !users.unavailable().empty())
        GTEST_SKIP() << users.unavailable();
    const LocalUser other = needsOther ? users.addUser("mallory") : LocalUser{};
    Machine machine;
    const std::string usual = machine.usual();
    switch (c.usual) {
    case Usual::Missing:
        break;
    case Usual::Ours:
        ASSERT_EQ(::mkdir(usual.c_str(), 0700), 0);
        break;
    case Usual::OthersFolder:
        ASSERT_TRUE(machine.giveUsualTo(other));
        break;
    case Usual::OpenToOthers:
        ASSERT_EQ(::mkdir(usual.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(usual.c_str(), 0755), 0);
        break;
    case Usual::OthersLink:
        ASSERT_EQ(::mkdir(machine.path("mine").c_str(), 0700), 0);
        ASSERT_EQ(::symlink(machine.path("mine").c_str(), usual.c_str()), 0);
        ASSERT_EQ(::lchown(usual.c_str(), other.uid, other.gid), 0);
        break;
    case Usual::PlainFile:
        std::fclose(std::fopen(usual.c_str(), "w"));
        break;
    }

    const RuntimeFolder first = runtimeFolder(machine.places);
    ASSERT_TRUE(isOursAlone(first.path)) << first.path;
    if (!c.privateFolder) {
        EXPECT_EQ(first.path, usual);
        EXPECT_EQ(first.note, "");
        return;
    }
    EXPECT_EQ(first.path.rfind(usual + "-", 0), 0u) << first.path;
    EXPECT_EQ(first.path.size(), usual.size() + 7);
    EXPECT_EQ(first.note,
              filledIn(c.why, usual, other.name) + ", so Dialdex uses the private folder " + first.path + " instead");
    // What was there is left alone.
    if (c.usual == Usual::OpenToOthers) {
        EXPECT_EQ(modeOf(usual) & 07777, mode_t(0755));
    }

    // A later start finds the same folder and has nothing to say, also once the usual name is free again (the
    // first copy may still be listening in the private one).
    EXPECT_EQ(runtimeFolder(machine.places).path, first.path);
    EXPECT_EQ(runtimeFolder(machine.places).note, "");
    if (c.usual == Usual::PlainFile) {
        ASSERT_EQ(::unlink(usual.c_str()), 0);
        EXPECT_EQ(runtimeFolder(machine.places).path, first.path);
    }

    // Once it is gone (the temporary folder was emptied), the next start makes another and says so again.
    ASSERT_EQ(::rmdir(first.path.c_str()), 0);
    const RuntimeFolder again = runtimeFolder(machine.places);
    if (c.usual == Usual::PlainFile) {
        EXPECT_EQ(again.path, usual);
        return;
    }
    EXPECT_TRUE(isOursAlone(again.path));
    EXPECT_NE(again.path, first.path);
    EXPECT_NE(again.note, "");
}

INSTANTIATE_TEST_SUITE_P(, RuntimeFolderFor, testing::ValuesIn(UsualCases), CaseName());

TEST(RuntimeFolder, SessionFolderWhenItIsTheUsersAlone) {
    Machine machine;
    ASSERT_EQ(::mkdir(machine.path("run").c_str(), 0700), 0);
    machine.places.xdgRuntimeDir = machine.path("run");
    EXPECT_EQ(runtimeFolder(machine.places).path, machine.path("run"));

    // One open to others does not do: the usual folder takes its place.
    ASSERT_EQ(::chmod(machine.path("run").c_str(), 0775), 0);
    EXPECT_EQ(runtimeFolder(machine.places).path, machine.usual());
    machine.places.xdgRuntimeDir = "relative/run";
    EXPECT_EQ(runtimeFolder(machine.places).path, machine.usual());
}

TEST(RuntimeFolder, WithoutAHomeNoPrivateFolderIsMade) {
    LocalUsers users;
    if (!users.unavailable().empty())
        GTEST_SKIP() << users.unavailable();
    const LocalUser other = users.addUser("mallory");
    Machine machine;
    ASSERT_TRUE(machine.giveUsualTo(other));
    machine.places.keepFolder.clear();
    const RuntimeFolder folder = runtimeFolder(machine.places);
    EXPECT_EQ(folder.path, "");
    EXPECT_EQ(folder.note, "Another user, " + other.name + ", had taken the usual runtime folder " + machine.usual() +
                               ", and no private one could be made: each start of Dialdex runs on its own");
}

// Starts at the same moment, with the usual name taken, all find one folder, and one of them says so.
TEST(RuntimeFolder, StartsAtOnceShareOnePrivateFolder) {
    LocalUsers users;
    if (!users.unavailable().empty())
        GTEST_SKIP() << users.unavailable();
    Machine machine;
    ASSERT_TRUE(machine.giveUsualTo(users.addUser("mallory")));

    constexpr int Starts = 8;
    int go[2];
    int results[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(results), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < Starts; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(go[1]);
            char byte;
            (void)!::read(go[0], &byte, 1);
            const RuntimeFolder folder = runtimeFolder(machine.places);
            const std::string line = folder.path + (folder.note.empty() ? " quiet\n" : " noted\n");
            (void)!::write(results[1], line.data(), line.size());
            ::_exit(0);
        }
        children.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]);
    ::close(results[1]);
    for (const pid_t child : children)
        ::waitpid(child, nullptr, 0);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(results[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    ::close(results[0]);

    std::set<std::string> folders;
    int noted = 0;
    for (size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = output.substr(start, end - start);
        const size_t blank = line.rfind(' ');
        folders.insert(line.substr(0, blank));
        noted += line.substr(blank + 1) == "noted";
    }
    EXPECT_EQ(folders.size(), 1u) << output;
    EXPECT_EQ(noted, 1) << output;
    EXPECT_TRUE(isOursAlone(*folders.begin()));
}

} // namespace
