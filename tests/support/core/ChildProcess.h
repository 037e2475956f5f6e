#pragma once

#include <functional>
#include <string>

#include <sys/types.h>

namespace testsupport {

// Runs body in a child process and gives back what it returned: empty when all went well, else what went wrong.
// A child that dies or cannot be started gives a description of that. The child may change what the test
// process must keep: its mounts, its user, its limits.
std::string inChildProcess(const std::function<std::string()>& body);

// In a child: mounts of its own (inside a user namespace where the user has no privileges), so that nobody else
// sees what it mounts. False when the system allows neither.
bool enterOwnMounts();

// Mounts an empty file system in memory over folder, with room for about bytes and for files entries (the folder
// itself counts as one). Gives what went wrong, or nothing.
std::string mountSmallDisk(const std::string& folder, size_t bytes, size_t files);

// In a child running as root: becomes the user nobody, who may write only where permissions allow. False when
// this process is not root or the change fails.
bool becomeNobody();

// Fills the file system that holds folder: every byte with a file named name, then every free entry with empty
// files. Gives what went wrong, or nothing.
std::string fillDisk(const std::string& folder, bool bytes, bool entries);

// A process number that belonged to a process which has ended (a writer that was killed, say).
pid_t goneProcess();

} // namespace testsupport
