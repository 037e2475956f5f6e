#include "core/DeviceLock.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dialdex {

namespace {

// Lock files held by any DeviceLock of this process: a lock that names our own process id is ours only when it
// is one of these.
std::mutex heldMutex;
std::set<std::string>& heldByThisProcess() {
    static std::set<std::string> held;
    return held;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Four bytes of digits and blanks are a short ASCII id ("123\n"), not a binary one: a binary id below 2^24 has a
// zero byte, which never is.
bool looksLikeText(const std::string& bytes) {
    return std::any_of(bytes.begin(), bytes.end(), isDigit) &&
           std::all_of(bytes.begin(), bytes.end(), [](char c) { return isDigit(c) || (isBlank(c) && c != '\0'); });
}

// The id on the first line: Qt's lock files (QSerialPort's) have the program and host names on further lines.
long textPid(const std::string& bytes) {
    size_t begin = 0;
    size_t end = std::min(bytes.find('\n'), bytes.size());
    while (begin < end && isBlank(bytes[begin]))
        ++begin;
    while (end > begin && isBlank(bytes[end - 1]))
        --end;
    if (begin == end || end - begin > 10)
        return 0;
    long pid = 0;
    for (size_t i = begin; i < end; ++i) {
        if (!isDigit(bytes[i]))
            return 0;
        pid = pid * 10 + (bytes[i] - '0');
    }
    return pid <= INT32_MAX ? pid : 0;
}

enum class LockRead { Read, Missing, Unreadable, NotALockFile };

// A lock file of someone else's: never through a link, never waiting on a FIFO or a device, never more than a
// lock can hold.
LockRead readLockFile(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return LockRead::Missing;
        // A link (ELOOP) is nobody's lock file; a file we may not read is someone's we cannot name.
        return errno == ELOOP ? LockRead::NotALockFile : LockRead::Unreadable;
    }
    struct stat st {};
    LockRead result = LockRead::Read;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(MaxLockFileSize)) {
        result = LockRead::NotALockFile;
    } else {
        char buffer[MaxLockFileSize + 1];
        size_t got = 0;
        while (got < sizeof buffer) {
            const ssize_t n = ::read(fd, buffer + got, sizeof buffer - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n < 0)
                    result = LockRead::Unreadable;
                break;
            }
            got += static_cast<size_t>(n);
        }
        // It grew while we read it: not a lock file either.
        if (got > MaxLockFileSize)
            result = LockRead::NotALockFile;
        bytes.assign(buffer, std::min(got, MaxLockFileSize));
    }
    ::close(fd);
    return result;
}

// Letters nobody can guess, so that no one can lay a link or a file in the temporary's place beforehand.
std::string randomLetters() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::uniform_int_distribution<size_t> pick(0, sizeof letters - 2);
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += letters[pick(random)];
    return text;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Our lock, complete on the disk under a fresh temporary name: the name, or empty when the folder takes none.
std::string writeTemporary(const std::string& folder, long pid) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::string temp = folder + "/LTMP." + std::to_string(pid) + "." + randomLetters();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        // The mode asked for may have been narrowed by the umask; others must be able to read who holds the device.
        ::fchmod(fd, 0644);
        const bool written = writeAll(fd, uucpLockText(pid)) && ::fsync(fd) == 0;
        if (::close(fd) == 0 && written)
            return temp;
        ::unlink(temp.c_str());
        return {};
    }
    return {};
}

std::string nameBelowDev(const std::string& devicePath, bool baseOnly) {
    static const std::string devFolder = "/dev/";
    if (!baseOnly && devicePath.compare(0, devFolder.size(), devFolder) == 0) {
        std::string name = devicePath.substr(devFolder.size());
        std::replace(name.begin(), name.end(), '/', '_');
        return name;
    }
    const size_t slash = devicePath.rfind('/');
    return slash == std::string::npos ? devicePath : devicePath.substr(slash + 1);
}

} // namespace

std::string uucpLockName(const std::string& devicePath) {
    return "LCK.." + nameBelowDev(devicePath, false);
}

std::string fhsLockName(const std::string& devicePath) {
    return "LCK.." + nameBelowDev(devicePath, true);
}

std::vector<std::string> deviceLockNames(const std::string& givenPath, const std::string& resolvedPath) {
    std::vector<std::string> names;
    for (const std::string* path : {&givenPath, &resolvedPath}) {
        if (path->empty())
            continue;
        for (const std::string& name : {uucpLockName(*path), fhsLockName(*path)})
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
    }
    return names;
}

std::string uucpLockText(long pid) {
    char text[32];
    std::snprintf(text, sizeof text, "%10ld\n", pid);
    return text;
}

long uucpLockPid(const std::string& bytes) {
    if (bytes.size() == 4 && !looksLikeText(bytes)) {
        std::int32_t pid = 0;
        std::memcpy(&pid, bytes.data(), sizeof pid);
        return pid > 0 ? pid : 0;
    }
    return textPid(bytes);
}

DeviceLock::DeviceLock(std::string folder, long ownPid, ProcessAlive processAlive)
    : m_folder(std::move(folder)), m_ownPid(ownPid), m_processAlive(std::move(processAlive)) {}

DeviceLock::~DeviceLock() {
    unlock();
}

LockOutcome DeviceLock::lock(const std::vector<std::string>& names) {
    unlock();
    std::vector<std::string> unique;
    for (const std::string& name : names) {
        if (std::find(unique.begin(), unique.end(), name) == unique.end())
            unique.push_back(name);
    }
    LockOutcome outcome;
    for (const std::string& name : unique) {
        const std::string path = m_folder + "/" + name;
        const Take taken = take(path, outcome);
        if (taken == Take::Held || taken == Take::NotALockFile) {
            unlock();
            outcome.status = taken == Take::Held ? LockOutcome::Status::Held : LockOutcome::Status::NotALockFile;
            outcome.path = path;
            return outcome;
        }
        if (taken == Take::Unwritable)
            outcome.withoutLockFile = true;
    }
    return outcome;
}

void DeviceLock::unlock() {
    std::lock_guard<std::mutex> guard(heldMutex);
    for (const std::string& path : m_held) {
        std::string bytes;
        // Someone may have broken our lock and written their own: theirs stays.
        if (readLockFile(path, bytes) == LockRead::Read && uucpLockPid(bytes) == m_ownPid)
            ::unlink(path.c_str());
        heldByThisProcess().erase(path);
    }
    m_held.clear();
}

DeviceLock::Take DeviceLock::take(const std::string& path, LockOutcome& outcome) {
    // More than one round: a stale lock removed here may be taken by another program before we link ours.
    for (int round = 0; round < 3; ++round) {
        std::string bytes;
        switch (readLockFile(path, bytes)) {
        case LockRead::NotALockFile:
            return Take::NotALockFile;
        case LockRead::Unreadable:
            outcome.holderPid = 0;
            return Take::Held;
        case LockRead::Read: {
            const long pid = uucpLockPid(bytes);
            bool held = pid != 0 && m_processAlive(pid);
            if (pid == m_ownPid) {
                std::lock_guard<std::mutex> guard(heldMutex);
                held = heldByThisProcess().count(path) != 0;
            }
            if (held) {
                outcome.holderPid = pid;
                return Take::Held;
            }
            if (::unlink(path.c_str()) != 0 && errno != ENOENT)
                return Take::Unwritable;
            outcome.tookStale = true;
            break;
        }
        case LockRead::Missing:
            break;
        }
        const std::string temp = writeTemporary(m_folder, m_ownPid);
        if (temp.empty())
            return Take::Unwritable;
        const int linked = ::link(temp.c_str(), path.c_str());
        const int linkError = errno;
        ::unlink(temp.c_str());
        if (linked == 0) {
            std::lock_guard<std::mutex> guard(heldMutex);
            heldByThisProcess().insert(path);
            m_held.push_back(path);
            return Take::Taken;
        }
        if (linkError != EEXIST)
            return Take::Unwritable;
    }
    return Take::Held;
}

} // namespace dialdex
