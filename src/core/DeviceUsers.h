#pragma once

#include <string>

namespace dialdex {

// What the system says about who uses a device, for the port warning. Each answers 0 or empty when it cannot tell
// (another user's processes are hidden from an ordinary user).

// The program's name (/proc/<pid>/comm).
std::string processName(long pid);
// The process that holds a flock() on the device (from /proc/locks), other than ownPid.
long flockHolder(const std::string& devicePath, long ownPid);
// A process other than ownPid that has the device open (from /proc/<pid>/fd).
long processUsingDevice(const std::string& devicePath, long ownPid);
// The name of the group that owns the file.
std::string fileGroupName(const std::string& path);

} // namespace dialdex
