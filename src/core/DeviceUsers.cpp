#include "core/DeviceUsers.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace fs = std::filesystem;

namespace dialdex {

std::string processName(long pid) {
    if (pid <= 0)
        return {};
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

long flockHolder(const std::string& devicePath, long ownPid) {
    struct stat st {};
    if (::stat(devicePath.c_str(), &st) != 0)
        return 0;
    // Each line: "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF", the file as major:minor (hex) of its file system
    // and its inode.
    std::ifstream in("/proc/locks");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, pidText, file;
        fields >> number >> kind;
        if (kind == "->")
            fields >> kind;
        fields >> advisory >> mode >> pidText >> file;
        if (kind != "FLOCK")
            continue;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(file.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3)
            continue;
        const long pid = std::atol(pidText.c_str());
        if (major == ::major(st.st_dev) && minor == ::minor(st.st_dev) && inode == st.st_ino && pid != ownPid)
            return pid;
    }
    return 0;
}

long processUsingDevice(const std::string& devicePath, long ownPid) {
    std::error_code error;
    const fs::path device = fs::canonical(devicePath, error);
    if (error)
        return 0;
    for (fs::directory_iterator process("/proc", error), end; !error && process != end; process.increment(error)) {
        const std::string name = process->path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long pid = std::atol(name.c_str());
        if (pid == ownPid)
            continue;
        std::error_code fdError;
        for (fs::directory_iterator fd(process->path() / "fd", fdError), fdEnd; !fdError && fd != fdEnd;
             fd.increment(fdError)) {
            std::error_code linkError;
            if (fs::read_symlink(fd->path(), linkError) == device && !linkError)
                return pid;
        }
    }
    return 0;
}

std::string fileGroupName(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    const group* g = ::getgrgid(st.st_gid);
    return g ? std::string(g->gr_name) : std::string();
}

} // namespace dialdex
