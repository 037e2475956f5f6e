#pragma once

#include <functional>
#include <string>
#include <vector>

namespace dialdex {

// The name minicom (and Dialdex before) gives the lock file of a serial device: "LCK.." and the path below /dev
// with each "/" as "_" (/dev/ttyS0 gives LCK..ttyS0, /dev/pts/3 LCK..pts_3); a device outside /dev goes by its
// file name.
std::string uucpLockName(const std::string& devicePath);

// The name the Filesystem Hierarchy Standard gives it, as cu and wvdial use: "LCK.." and the device's base name
// (LCK..6 for /dev/pts/6, LCK..usb-X for /dev/serial/by-id/usb-X).
std::string fhsLockName(const std::string& devicePath);

// Every name another program may have locked a device under: both forms, of the path as given and of the device
// it resolves to (empty when it resolves to nothing else); each name once.
std::vector<std::string> deviceLockNames(const std::string& givenPath, const std::string& resolvedPath);

// Our lock file's text: the process id as ten right-aligned ASCII digits and a newline.
std::string uucpLockText(long pid);

// The process id a lock file's bytes name, in either form other programs write: exactly four bytes of a binary
// int, or ASCII digits with blanks around them on the first line (Qt's lock files add more lines). 0 when the
// bytes name no process.
long uucpLockPid(const std::string& bytes);

// The most bytes a lock file is read for: a pid in either form, with Qt's two lines of names after it.
constexpr size_t MaxLockFileSize = 128;

// How an attempt to lock a device went.
struct LockOutcome {
    enum class Status {
        Locked,       // every name is ours, or free where the folder cannot be written
        Held,         // a lock of a live process (holderPid, 0 when it cannot be read) is in the way
        NotALockFile, // something that is not a small regular file (a FIFO, a link, a huge file) has a lock's name
    };
    Status status = Status::Locked;
    long holderPid = 0;
    // The lock file that is in the way.
    std::string path;
    // Locked, but no lock file of ours could be written (the folder is absent or not writable).
    bool withoutLockFile = false;
    // A lock left by a process that has gone was removed on the way: the device may still be in the state that
    // program left it in.
    bool tookStale = false;
};

// The lock files that keep a serial device to one program at a time, in a lock folder shared by every program
// that honours them (minicom, cu, wvdial, the uucp tools, other serial programs).
//
// A lock that names a live process means the device is in use, whichever program wrote it, and so does one that
// names this process while another lock of ours holds it. Only a lock whose process has gone is stale: it is
// removed and taken over. One that names this process but no lock of ours holds was left by an earlier run that
// had the same process id (a restarted container), so a crash of ours never keeps the device locked. A lock that
// names no process (empty, or not a number) is stale too: no one can be said to hold the device by it.
//
// The folder is shared with other users, so nothing in it is trusted: a foreign lock is opened without following
// a link and without waiting, and read for at most MaxLockFileSize bytes; anything that is not a small regular
// file counts as held. Our lock is written in full under a temporary name nobody can guess, created anew (never
// through a link or over another file), flushed to the disk and then linked into place, so another program never
// reads it half written. When the folder cannot be written at all the device is used without a lock of ours;
// locks of others in it are still honoured.
class DeviceLock {
public:
    // Whether a process runs; it must count processes of other users as running.
    using ProcessAlive = std::function<bool(long pid)>;

    DeviceLock(std::string folder, long ownPid, ProcessAlive processAlive);
    // Removes the lock files still held.
    ~DeviceLock();
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

    // Locks the device under each of the names (duplicates count once). When one of them is held nothing is
    // locked. Locking again while locked first releases the old lock files.
    LockOutcome lock(const std::vector<std::string>& names);
    // Removes our lock files, each only while it still names this process.
    void unlock();
    // The lock files this object holds now, full paths.
    const std::vector<std::string>& lockFiles() const { return m_held; }
    const std::string& folder() const { return m_folder; }

private:
    enum class Take { Taken, Held, NotALockFile, Unwritable };
    Take take(const std::string& path, LockOutcome& outcome);

    std::string m_folder;
    long m_ownPid;
    ProcessAlive m_processAlive;
    std::vector<std::string> m_held;
};

} // namespace dialdex
