// The list and the settings file in a folder other users of the machine can write: links they plant there are not
// followed, and a save keeps what the old file had for sharing it.
#include "core/AtomicFile.h"
#include "core/CsvFile.h"
#include "core/DialdexError.h"
#include "core/IniFile.h"
#include "core/PhoneTable.h"
#include "core/WriteError.h"
#include "support/core/CaseName.h"
#include "support/core/ChildProcess.h"
#include "support/core/LocalUsers.h"
#include "support/core/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace dialdex;
using testsupport::CaseName;
using testsupport::LocalUser;
using testsupport::LocalUsers;
using testsupport::TempProgramFolder;

namespace {

// A group "team" with two members, ann and bob, and carol, who is not in it, made once for all the tests here.
struct Team {
    LocalUsers users;
    testsupport::LocalGroup team;
    LocalUser ann;
    LocalUser bob;
    LocalUser carol;
};

Team* theTeam = nullptr;
std::string teamUnavailable;

class TeamEnvironment : public testing::Environment {
public:
    void SetUp() override {
        auto made = std::make_unique<Team>();
        if (!made->users.unavailable().empty()) {
            teamUnavailable = made->users.unavailable();
            return;
        }
        try {
            made->team = made->users.addGroup("team");
            made->ann = made->users.addUser("ann", {made->team.gid});
            made->bob = made->users.addUser("bob", {made->team.gid});
            made->carol = made->users.addUser("carol");
        } catch (const std::exception& error) {
            teamUnavailable = error.what();
            return;
        }
        theTeam = made.release();
    }
    void TearDown() override { delete theTeam; }
};

const testing::Environment* const teamEnvironment = testing::AddGlobalTestEnvironment(new TeamEnvironment);

std::string readText(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

void mustSucceed(int result, const std::string& what) {
    if (result != 0)
        throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A folder that everyone may enter, a shared folder root:team 0775 in it, and a private folder of ann's holding
// her own files, which a link planted in the shared folder may point at.
class SharedFolder {
public:
    SharedFolder() {
        mustSucceed(::chmod(m_base.path().c_str(), 0755), "chmod " + m_base.path());
        m_base.makeFolder("shared");
        mustSucceed(::chown(shared().c_str(), 0, theTeam->team.gid), "chown " + shared());
        mustSucceed(::chmod(shared().c_str(), 0775), "chmod " + shared());
        m_base.makeFolder("ann");
        mustSucceed(::chown(annFolder().c_str(), theTeam->ann.uid, theTeam->ann.gid), "chown " + annFolder());
        mustSucceed(::chmod(annFolder().c_str(), 0700), "chmod " + annFolder());
    }
    std::string shared(const std::string& name = {}) const {
        return m_base.filePath("shared") + (name.empty() ? "" : "/" + name);
    }
    std::string annFolder(const std::string& name = {}) const {
        return m_base.filePath("ann") + (name.empty() ? "" : "/" + name);
    }
    std::vector<std::string> entries(const std::string& subfolder) const { return m_base.entries(subfolder); }
    // A file of ann's in her own folder.
    void writeAnnsFile(const std::string& name, const std::string& bytes) const {
        m_base.writeFile("ann/" + name, bytes);
        mustSucceed(::chown(annFolder(name).c_str(), theTeam->ann.uid, theTeam->ann.gid), "chown " + annFolder(name));
    }
    // A symbolic link at path to target, owned by the given user.
    static void plantLink(const std::string& target, const std::string& path, uid_t owner) {
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        ASSERT_EQ(::lchown(path.c_str(), owner, static_cast<gid_t>(-1)), 0);
    }

private:
    // On the disk: a file system in memory may keep no user attributes.
    TempProgramFolder m_base{"/var/tmp"};
};

class TeamTest : public testing::Test {
protected:
    void SetUp() override {
        if (!theTeam)
            GTEST_SKIP() << teamUnavailable;
    }
};

// Who runs the program, and who made the link under the file's name.
enum class Runner { Ann, Root };
enum class LinkOwner { Ann, Root, Bob, AnnToBob };

struct LinkCase {
    const char* name;
    Runner runner;
    LinkOwner owner;
    bool followed;
};

const LinkCase LinkCases[] = {
    {"ann follows her own link", Runner::Ann, LinkOwner::Ann, true},
    {"ann follows a link of root's", Runner::Ann, LinkOwner::Root, true},
    {"ann does not follow a link bob planted", Runner::Ann, LinkOwner::Bob, false},
    {"ann does not follow her link on to one of bob's", Runner::Ann, LinkOwner::AnnToBob, false},
    {"root does not follow a link of ann's", Runner::Root, LinkOwner::Ann, false},
    {"root follows its own link", Runner::Root, LinkOwner::Root, true},
};

const std::string AnnsList = "Name,Phone\r\nAnn,555 0134\r\n";
// The file the issue saw settings appended to.
const std::string AnnsShellFile = "[Window]\r\nTop=7\r\nexport PATH=$HOME/bin:$PATH\r\n";

class PlantedLink : public TeamTest, public testing::WithParamInterface<LinkCase> {};

// The link of c.owner's under the name path, to target; for a refused one, the link the refusal names.
std::string plant(const LinkCase& c, const std::string& target, const std::string& path) {
    switch (c.owner) {
    case LinkOwner::Ann:
        SharedFolder::plantLink(target, path, theTeam->ann.uid);
        return path;
    case LinkOwner::Root:
        SharedFolder::plantLink(target, path, 0);
        return path;
    case LinkOwner::Bob:
        SharedFolder::plantLink(target, path, theTeam->bob.uid);
        return path;
    case LinkOwner::AnnToBob:
        SharedFolder::plantLink(target, path + ".bob", theTeam->bob.uid);
        SharedFolder::plantLink(path.substr(path.rfind('/') + 1) + ".bob", path, theTeam->ann.uid);
        return path + ".bob";
    }
    return {};
}

// Why a file behind a refused link is left alone, as the user is told.
std::string refusal(const std::string& fileName, const std::string& link, const LocalUser& owner) {
    return (link == fileName ? "it is a symbolic link" : "it leads to " + link + ", a symbolic link") + " owned by " +
           owner.name + ", and only links owned by you or by root are followed";
}

// Every way the program touches the list and the settings file: the load, the save, the settings read at start
// and their write at close. Gives what went wrong, or nothing.
std::string touchThroughLinks(const std::string& list, const std::string& settings, const std::string& listRefusal,
                              const std::string& settingsRefusal) {
    std::string problems;
    const auto expectRefusal = [&](const std::function<void()>& step, const std::string& message) {
        try {
            step();
            problems += "no refusal, expected \"" + message + "\"\n";
        } catch (const DialdexError& error) {
            if (error.what() != message)
                problems += std::string("refused with \"") + error.what() + "\", expected \"" + message + "\"\n";
        }
    };
    PhoneTable table;
    PhoneTable written;
    written.SetCellText(0, 0, "Saved");
    IniFile readPass(settings, IniFile::Mode::Pass);
    IniFile writePass(settings, IniFile::Mode::Pass);
    const auto writeSettings = [&] {
        writePass.WriteInteger("Window", "Top", 9);
        writePass.UpdateFile();
    };
    if (listRefusal.empty()) {
        ReadCsvFile(table, list);
        if (table.CellText(0, 1) != "Ann")
            problems += "the linked list was not read\n";
        readPass.throwIfRefused();
        if (readPass.ReadInteger("Window", "Top", 0) != 7)
            problems += "the linked settings were not read\n";
        WriteCsvFile(written, list);
        writeSettings();
        return problems;
    }
    expectRefusal([&] { ReadCsvFile(table, list); }, "File " + list + " is not read: " + listRefusal);
    expectRefusal([&] { readPass.throwIfRefused(); }, "File " + settings + " is not read: " + settingsRefusal);
    if (readPass.ReadInteger("Window", "Top", 0) != 0)
        problems += "the settings behind a refused link were read\n";
    expectRefusal([&] { WriteCsvFile(written, list); }, "Unable to write to " + list + ": " + listRefusal);
    expectRefusal(writeSettings, "Unable to write to " + settings + ": " + settingsRefusal);
    return problems;
}

TEST_P(PlantedLink, IsFollowedOnlyWhenItsOwnerIsTheUserOrRoot) {
    const LinkCase& c = GetParam();
    SharedFolder folder;
    folder.writeAnnsFile("phones.csv", AnnsList);
    folder.writeAnnsFile(".bashrc_test", AnnsShellFile);
    const std::string list = folder.shared("dialdex.csv");
    const std::string settings = folder.shared("dialdex.INI");
    const std::string listLink = plant(c, folder.annFolder("phones.csv"), list);
    const std::string settingsLink = plant(c, folder.annFolder(".bashrc_test"), settings);
    const LocalUser& linkOwner = c.owner == LinkOwner::Ann ? theTeam->ann : theTeam->bob;

    const std::string outcome = testsupport::inChildProcess([&] {
        if (c.runner == Runner::Ann && !testsupport::becomeUser(theTeam->ann))
            return std::string("cannot become ann");
        return c.followed ? touchThroughLinks(list, settings, {}, {})
                          : touchThroughLinks(list, settings, refusal(list, listLink, linkOwner),
                                              refusal(settings, settingsLink, linkOwner));
    });
    EXPECT_EQ(outcome, "");
    if (c.followed) {
        EXPECT_EQ(readText(folder.annFolder("phones.csv")), "Saved\r\n\"\"\r\n");
        EXPECT_NE(readText(folder.annFolder(".bashrc_test")).find("Top=9"), std::string::npos);
    } else {
        // Nothing written, not even a temporary beside ann's files.
        EXPECT_EQ(readText(folder.annFolder("phones.csv")), AnnsList);
        EXPECT_EQ(readText(folder.annFolder(".bashrc_test")), AnnsShellFile);
        EXPECT_EQ(folder.entries("ann"), (std::vector<std::string>{".bashrc_test", "phones.csv"}));
    }
}

INSTANTIATE_TEST_SUITE_P(, PlantedLink, testing::ValuesIn(LinkCases), CaseName());

// A POSIX access control list as the kernel keeps it in system.posix_acl_access (version 2, then entries of tag,
// permissions and id, by tag and id): the owner, the group and the named user may do what `all` allows, the others
// what `others` does.
std::string accessListWith(uid_t namedUser, uint16_t all = 6, uint16_t others = 4) {
    constexpr uint32_t noId = static_cast<uint32_t>(-1);
    struct Entry {
        uint16_t tag;
        uint16_t permissions;
        uint32_t id;
    };
    const Entry entries[] = {
        {0x01, all, noId}, {0x02, all, namedUser}, {0x04, all, noId}, {0x10, all, noId}, {0x20, others, noId}};
    const uint32_t version = 2;
    std::string bytes(reinterpret_cast<const char*>(&version), sizeof version);
    for (const Entry& entry : entries) {
        bytes.append(reinterpret_cast<const char*>(&entry.tag), sizeof entry.tag);
        bytes.append(reinterpret_cast<const char*>(&entry.permissions), sizeof entry.permissions);
        bytes.append(reinterpret_cast<const char*>(&entry.id), sizeof entry.id);
    }
    return bytes;
}

const char* const AccessList = "system.posix_acl_access";
const char* const Origin = "user.origin";

std::string attribute(const std::string& path, const char* name) {
    char value[1024];
    const ssize_t size = ::lgetxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string() : std::string(value, static_cast<size_t>(size));
}

enum class Kind { List, Settings };

struct SaveCase {
    const char* name;
    Kind kind;
};

const SaveCase SaveCases[] = {
    {"list", Kind::List},
    {"settings", Kind::Settings},
};

class GroupFolderSave : public TeamTest, public testing::WithParamInterface<SaveCase> {};

// A save of the file as the given user: what it could not keep, or what went wrong.
std::string saveAs(const LocalUser& user, Kind kind, const std::string& path, std::string& warning) {
    const std::string outcome = testsupport::inChildProcess([&] {
        if (!testsupport::becomeUser(user))
            return std::string("cannot become ") + user.name;
        ReplaceReport report;
        if (kind == Kind::List) {
            PhoneTable table;
            table.SetCellText(0, 0, "Saved by " + user.name);
            report = WriteCsvFile(table, path);
        } else {
            IniFile settings(path, IniFile::Mode::Pass);
            settings.WriteString("Window", "SavedBy", user.name);
            report = settings.UpdateFile();
        }
        return report.notKept.empty() ? std::string() : "warning: " + notKeptWarning(path, report);
    });
    warning.clear();
    if (outcome.rfind("warning: ", 0) == 0) {
        warning = outcome.substr(9);
        return {};
    }
    return outcome;
}

// In a group folder (root:team 0775) a member's save keeps the file the group's, with its permissions (ann:team
// 0664), its access control list and its user attributes, so the other members can go on saving it; a save that
// cannot keep the group says so.
TEST_P(GroupFolderSave, KeepsWhatSharesTheFile) {
    const SaveCase& c = GetParam();
    SharedFolder folder;
    const std::string path = folder.shared(c.kind == Kind::List ? "dialdex.csv" : "dialdex.INI");
    const std::string old = c.kind == Kind::List ? AnnsList : AnnsShellFile;
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(file);
        std::fwrite(old.data(), 1, old.size(), file);
        std::fclose(file);
    }
    ASSERT_EQ(::chown(path.c_str(), theTeam->ann.uid, theTeam->team.gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    const std::string accessList = accessListWith(theTeam->carol.uid);
    if (::lsetxattr(path.c_str(), Origin, "front desk", 10, 0) != 0)
        GTEST_SKIP() << "the file system of " << folder.shared()
                     << " keeps no user extended attributes: " << std::strerror(errno);
    if (::lsetxattr(path.c_str(), AccessList, accessList.data(), accessList.size(), 0) != 0)
        GTEST_SKIP() << "the file system of " << folder.shared()
                     << " keeps no access control lists: " << std::strerror(errno);

    const auto expectShared = [&](const LocalUser& owner, gid_t group) {
        struct stat info {};
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, owner.uid);
        EXPECT_EQ(info.st_gid, group);
        EXPECT_EQ(info.st_mode & 07777, mode_t(0664));
        EXPECT_EQ(attribute(path, AccessList), accessList);
        EXPECT_EQ(attribute(path, Origin), "front desk");
        EXPECT_NE(readText(path).find(owner.name), std::string::npos);
        EXPECT_EQ(folder.entries("shared").size(), 1u);
    };
    std::string warning;
    // One member saves, then the other, as the issue saw fail.
    EXPECT_EQ(saveAs(theTeam->bob, c.kind, path, warning), "");
    EXPECT_EQ(warning, "");
    expectShared(theTeam->bob, theTeam->team.gid);
    EXPECT_EQ(saveAs(theTeam->ann, c.kind, path, warning), "");
    EXPECT_EQ(warning, "");
    expectShared(theTeam->ann, theTeam->team.gid);

    // Carol may write it and the folder through access control lists, but is not in the group, so her file cannot
    // be the group's: it is saved all the same, with everything else, and she is told.
    const std::string folderAccess = accessListWith(theTeam->carol.uid, 7, 5);
    ASSERT_EQ(::lsetxattr(folder.shared().c_str(), AccessList, folderAccess.data(), folderAccess.size(), 0), 0);
    EXPECT_EQ(saveAs(theTeam->carol, c.kind, path, warning), "");
    EXPECT_EQ(warning, "Saved to " + path + ", but without its group " + theTeam->team.name);
    expectShared(theTeam->carol, theTeam->carol.gid);
}

INSTANTIATE_TEST_SUITE_P(, GroupFolderSave, testing::ValuesIn(SaveCases), CaseName());

} // namespace
