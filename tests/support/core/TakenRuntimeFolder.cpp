#include "support/core/TakenRuntimeFolder.h"

#include <cstdlib>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void restore(const char* name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

} // namespace

TakenRuntimeFolder::TakenRuntimeFolder()
    : m_oldRuntime(variable("XDG_RUNTIME_DIR")), m_oldTemp(variable("TMPDIR")), m_oldCache(variable("XDG_CACHE_HOME")) {
    m_unavailable = m_users.unavailable();
    if (!m_unavailable.empty())
        return;
    m_owner = m_users.addUser("mallory");
    const passwd* self = ::getpwuid(::geteuid());
    m_machine.makeFolder("tmp");
    m_taken = m_machine.filePath("tmp/runtime-") + (self ? self->pw_name : "");
    if (::mkdir(m_taken.c_str(), 0700) != 0 || ::chown(m_taken.c_str(), m_owner.uid, m_owner.gid) != 0) {
        m_unavailable = "cannot give " + m_taken + " to " + m_owner.name;
        return;
    }
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", m_machine.filePath("tmp").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", m_machine.filePath("cache").c_str(), 1);
}

TakenRuntimeFolder::~TakenRuntimeFolder() {
    restore("XDG_RUNTIME_DIR", m_oldRuntime);
    restore("TMPDIR", m_oldTemp);
    restore("XDG_CACHE_HOME", m_oldCache);
}

} // namespace testsupport
