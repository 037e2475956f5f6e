#include "core/UserNames.h"

#include <cerrno>
#include <optional>
#include <vector>

#include <grp.h>
#include <pwd.h>

namespace dialdex {

namespace {

const char* name(const passwd& entry) {
    return entry.pw_name ? entry.pw_name : "";
}

const char* name(const group& entry) {
    return entry.gr_name ? entry.gr_name : "";
}

// Asks the system's database with a buffer that grows until the entry fits; nothing when there is no entry.
template <typename Entry, typename Lookup> std::optional<std::string> lookedUpName(const Lookup& lookup) {
    std::vector<char> buffer(1024);
    for (;;) {
        Entry entry{};
        Entry* found = nullptr;
        const int error = lookup(&entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (size_t(1) << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || !found)
            return std::nullopt;
        return std::string(name(*found));
    }
}

} // namespace

std::string userName(uint32_t uid) {
    const std::optional<std::string> found =
        lookedUpName<passwd>([uid](passwd* entry, char* buffer, size_t size, passwd** result) {
            return ::getpwuid_r(static_cast<uid_t>(uid), entry, buffer, size, result);
        });
    return found && !found->empty() ? *found : "user " + std::to_string(uid);
}

std::string groupName(uint32_t gid) {
    const std::optional<std::string> found =
        lookedUpName<group>([gid](group* entry, char* buffer, size_t size, group** result) {
            return ::getgrgid_r(static_cast<gid_t>(gid), entry, buffer, size, result);
        });
    return found && !found->empty() ? *found : std::to_string(gid);
}

} // namespace dialdex
