#include "support/core/LocalUsers.h"

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

const char* const AccountTools[] = {"/usr/sbin/useradd", "/usr/sbin/userdel", "/usr/sbin/groupadd",
                                    "/usr/sbin/groupdel"};

// The tool's exit status, its output left out; -1 when it could not be run.
int run(std::vector<std::string> command) {
    std::vector<char*> argv;
    for (std::string& part : command)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Tests running side by side may each be changing the account files, which the tools lock: a refusal for that
// reason is tried again.
int runWhileLocked(const std::vector<std::string>& command) {
    int status = -1;
    for (int attempt = 0; attempt < 50; ++attempt) {
        status = run(command);
        if (status == 0 || status == -1 || status == 127)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return status;
}

std::string nameFor(const std::string& stem) {
    return "dx" + stem + std::to_string(::getpid());
}

} // namespace

LocalUsers::LocalUsers() {
    if (::geteuid() != 0) {
        m_unavailable = "needs the superuser to make the local users it runs as";
        return;
    }
    for (const char* tool : AccountTools)
        if (::access(tool, X_OK) != 0)
            m_unavailable = std::string("needs ") + tool + " to make the local users it runs as";
}

LocalUsers::~LocalUsers() {
    for (auto user = m_users.rbegin(); user != m_users.rend(); ++user)
        runWhileLocked({"/usr/sbin/userdel", *user});
    for (auto group = m_groups.rbegin(); group != m_groups.rend(); ++group)
        runWhileLocked({"/usr/sbin/groupdel", *group});
}

LocalGroup LocalUsers::addGroup(const std::string& stem) {
    if (!m_unavailable.empty())
        throw std::runtime_error(m_unavailable);
    const std::string name = nameFor(stem);
    // Left by an earlier run of a test with the same process number that did not end well.
    if (::getgrnam(name.c_str()))
        runWhileLocked({"/usr/sbin/groupdel", name});
    if (runWhileLocked({"/usr/sbin/groupadd", name}) != 0)
        throw std::runtime_error("groupadd " + name + " failed");
    m_groups.push_back(name);
    const group* entry = ::getgrnam(name.c_str());
    if (!entry)
        throw std::runtime_error("group " + name + " was made but is not found");
    return {name, entry->gr_gid};
}

LocalUser LocalUsers::addUser(const std::string& stem, const std::vector<gid_t>& groups) {
    if (!m_unavailable.empty())
        throw std::runtime_error(m_unavailable);
    const std::string name = nameFor(stem);
    if (::getpwnam(name.c_str()))
        runWhileLocked({"/usr/sbin/userdel", name});
    std::vector<std::string> command{"/usr/sbin/useradd", "--no-create-home", "--user-group", "--shell",
                                     "/usr/sbin/nologin"};
    if (!groups.empty()) {
        std::string list;
        for (const gid_t gid : groups)
            list += (list.empty() ? "" : ",") + std::to_string(gid);
        command.insert(command.end(), {"--groups", list});
    }
    command.push_back(name);
    if (runWhileLocked(command) != 0)
        throw std::runtime_error("useradd " + name + " failed");
    m_users.push_back(name);
    const passwd* entry = ::getpwnam(name.c_str());
    if (!entry)
        throw std::runtime_error("user " + name + " was made but is not found");
    LocalUser user{name, entry->pw_uid, entry->pw_gid, {}};
    // Asked for now, since the child that becomes the user may not ask the system anything.
    int count = 16;
    do
        user.groups.resize(static_cast<size_t>(count));
    while (::getgrouplist(name.c_str(), user.gid, user.groups.data(), &count) < 0);
    user.groups.resize(static_cast<size_t>(count));
    return user;
}

bool becomeUser(const LocalUser& user) {
    return ::setgroups(user.groups.size(), user.groups.data()) == 0 && ::setgid(user.gid) == 0 &&
           ::setuid(user.uid) == 0;
}

} // namespace testsupport
