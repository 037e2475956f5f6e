#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

// A user of this machine made for a test.
struct LocalUser {
    std::string name;
    uid_t uid = 0;
    // The user's own group, of the same name.
    gid_t gid = 0;
    // Every group the user is in, its own included.
    std::vector<gid_t> groups;
};

// A group of this machine made for a test.
struct LocalGroup {
    std::string name;
    gid_t gid = 0;
};

// Users and groups made on this machine for one test (useradd and groupadd, as root alone may) and removed again
// with the object. Their names end in the test's process number, so that tests running side by side never share
// one, and a test can use the name in what it expects.
class LocalUsers {
public:
    LocalUsers();
    ~LocalUsers();
    LocalUsers(const LocalUsers&) = delete;
    LocalUsers& operator=(const LocalUsers&) = delete;

    // Why no users can be made here (not root, no useradd), for the test's skip message; empty when they can.
    const std::string& unavailable() const { return m_unavailable; }

    // A new group "dx<stem><pid>"; throws std::runtime_error when it cannot be made.
    LocalGroup addGroup(const std::string& stem);
    // A new user "dx<stem><pid>" with its own group, no home folder, and a member of the groups given; throws
    // std::runtime_error when it cannot be made.
    LocalUser addUser(const std::string& stem, const std::vector<gid_t>& groups = {});

private:
    std::string m_unavailable;
    std::vector<std::string> m_users;
    std::vector<std::string> m_groups;
};

// In a child process running as root: becomes the user, with its own and its other groups. False when that fails.
// It asks the system nothing, so it may run where a child of a threaded program may do little (QProcess's child
// process modifier).
bool becomeUser(const LocalUser& user);

} // namespace testsupport
