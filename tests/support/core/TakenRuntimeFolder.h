#pragma once

#include "support/core/LocalUsers.h"
#include "support/core/TempProgramFolder.h"

#include <optional>
#include <string>

namespace testsupport {

// A machine where another user, made for the test, has made the folder the program's starts would meet in without
// XDG_RUNTIME_DIR (<TMPDIR>/runtime-<this user>). While the object lives this process's environment leads there:
// TMPDIR and XDG_CACHE_HOME lie in a test folder and XDG_RUNTIME_DIR is unset; they are put back after.
class TakenRuntimeFolder {
public:
    TakenRuntimeFolder();
    ~TakenRuntimeFolder();
    TakenRuntimeFolder(const TakenRuntimeFolder&) = delete;
    TakenRuntimeFolder& operator=(const TakenRuntimeFolder&) = delete;

    // Why the machine could not be made (no users can be made here), for the test's skip message; empty when it is.
    const std::string& unavailable() const { return m_unavailable; }
    // The usual folder, and the user who has it.
    const std::string& taken() const { return m_taken; }
    const LocalUser& owner() const { return m_owner; }

private:
    LocalUsers m_users;
    TempProgramFolder m_machine;
    std::string m_unavailable;
    std::string m_taken;
    LocalUser m_owner;
    std::optional<std::string> m_oldRuntime;
    std::optional<std::string> m_oldTemp;
    std::optional<std::string> m_oldCache;
};

} // namespace testsupport
