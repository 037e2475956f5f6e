#include "core/DeviceLock.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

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

bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace

std::string uucpLockName(const std::string& devicePath) {
    static const std::string devFolder = "/dev/";
    std::string name;
    if (devicePath.compare(0, devFolder.size(), devFolder) == 0) {
        name = devicePath.substr(devFolder.size());
        std::replace(name.begin(), name.end(), '/', '_');
    } else {
        const size_t slash = devicePath.rfind('/');
        name = slash == std::string::npos ? devicePath : devicePath.substr(slash + 1);
    }
    return "LCK.." + name;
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

bool DeviceLock::lock(const std::vector<std::string>& names) {
    unlock();
    std::vector<std::string> unique;
    for (const std::string& name : names) {
        if (std::find(unique.begin(), unique.end(), name) == unique.end())
            unique.push_back(name);
    }
    for (const std::string& name : unique) {
        if (take(m_folder + "/" + name) == Take::Held) {
            unlock();
            return false;
        }
    }
    return true;
}

void DeviceLock::unlock() {
    std::lock_guard<std::mutex> guard(heldMutex);
    for (const std::string& path : m_held) {
        std::string bytes;
        // Someone may have broken our lock and written their own: theirs stays.
        if (readFile(path, bytes) && uucpLockPid(bytes) == m_ownPid) {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
        heldByThisProcess().erase(path);
    }
    m_held.clear();
}

DeviceLock::Take DeviceLock::take(const std::string& path) {
    static unsigned counter = 0;
    const std::string temp = m_folder + "/LTMP." + std::to_string(m_ownPid) + "." + std::to_string(counter++);
    std::error_code error;
    // More than one round: a stale lock removed here may be taken by another program before we link ours.
    for (int round = 0; round < 3; ++round) {
        if (fs::exists(path, error)) {
            if (heldByOther(path))
                return Take::Held;
            fs::remove(path, error);
            if (fs::exists(path, error))
                return Take::Unwritable;
        }
        if (!writeFile(temp, uucpLockText(m_ownPid))) {
            fs::remove(temp, error);
            return Take::Unwritable;
        }
        fs::create_hard_link(temp, path, error);
        std::error_code ignored;
        fs::remove(temp, ignored);
        if (!error) {
            std::lock_guard<std::mutex> guard(heldMutex);
            heldByThisProcess().insert(path);
            m_held.push_back(path);
            return Take::Taken;
        }
        if (error != std::errc::file_exists)
            return Take::Unwritable;
    }
    return Take::Held;
}

bool DeviceLock::heldByOther(const std::string& path) const {
    std::string bytes;
    if (!readFile(path, bytes)) {
        // Gone meanwhile: free. Still there but unreadable: someone holds it whom we cannot name.
        std::error_code error;
        return fs::exists(path, error);
    }
    const long pid = uucpLockPid(bytes);
    if (pid == 0)
        return false;
    if (pid == m_ownPid) {
        std::lock_guard<std::mutex> guard(heldMutex);
        return heldByThisProcess().count(path) != 0;
    }
    return m_processAlive(pid);
}

} // namespace dialdex
