#pragma once

#include <functional>
#include <string>
#include <vector>

namespace dialdex {

// The name UUCP-style programs give the lock file of a serial device: "LCK.." and the path below /dev with each
// "/" as "_" (/dev/ttyS0 gives LCK..ttyS0, /dev/pts/3 LCK..pts_3); a device outside /dev goes by its file name.
std::string uucpLockName(const std::string& devicePath);

// Our lock file's text: the process id as ten right-aligned ASCII digits and a newline.
std::string uucpLockText(long pid);

// The process id a lock file's bytes name, in either form other programs write: exactly four bytes of a binary
// int, or ASCII digits with blanks around them on the first line (Qt's lock files add more lines). 0 when the
// bytes name no process.
long uucpLockPid(const std::string& bytes);

// The lock files that keep a serial device to one program at a time, in a lock folder shared by every program
// that honours them (minicom, the uucp tools, other serial programs).
//
// A lock that names a live process means the device is in use, whichever program wrote it, and so does one that
// names this process while another lock of ours holds it. Only a lock whose process has gone is stale: it is
// removed and taken over. One that names this process but no lock of ours holds was left by an earlier run that
// had the same process id (a restarted container), so a crash of ours never keeps the device locked. A lock that
// names no process (empty, or not a number) is stale too: no one can be said to hold the device by it.
//
// Our lock is written in full under a temporary name and then linked into place, so another program never reads
// it half written. When the folder cannot be written at all (absent, or no permission) the device is used
// without a lock of ours; locks of others in it are still honoured.
class DeviceLock {
public:
    // Whether a process runs; it must count processes of other users as running.
    using ProcessAlive = std::function<bool(long pid)>;

    DeviceLock(std::string folder, long ownPid, ProcessAlive processAlive);
    // Removes the lock files still held.
    ~DeviceLock();
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

    // Locks the device under each of the names (duplicates count once). False when one of them is held: then
    // nothing is locked. Locking again while locked first releases the old lock files.
    bool lock(const std::vector<std::string>& names);
    // Removes our lock files, each only while it still names this process.
    void unlock();
    // The lock files this object holds now, full paths.
    const std::vector<std::string>& lockFiles() const { return m_held; }

private:
    enum class Take { Taken, Held, Unwritable };
    Take take(const std::string& path);
    bool heldByOther(const std::string& path) const;

    std::string m_folder;
    long m_ownPid;
    ProcessAlive m_processAlive;
    std::vector<std::string> m_held;
};

} // namespace dialdex
