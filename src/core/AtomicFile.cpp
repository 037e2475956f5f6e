#include "core/AtomicFile.h"

#include "core/WriteError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dialdex {

namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file actually replaced: a symbolic link is followed so that the link itself stays in place.
std::string resolvedTarget(const std::string& fileName) {
    struct stat linkInfo {};
    if (::lstat(fileName.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
        if (char* real = ::realpath(fileName.c_str(), nullptr)) {
            std::string target(real);
            std::free(real);
            return target;
        }
    }
    return fileName;
}

bool hasWritePermission(const struct stat& info) {
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// Created with mode 0666 so that the process umask gives a new file the usual permissions.
int createTemporaryBeside(const std::string& target, std::string& tempName) {
    const std::string folder = folderOf(target);
    const size_t slash = target.rfind('/');
    // Kept short enough that the added suffix never makes the name too long for the file system.
    const std::string base = (slash == std::string::npos ? target : target.substr(slash + 1)).substr(0, 200);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        tempName = folder + "/." + base + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // The new content is already in place; this only makes the rename itself durable sooner.
    (void)::fsync(fd);
    ::close(fd);
}

} // namespace

void replaceFile(const std::string& fileName, std::string_view content) {
    replaceFileStreamed(fileName,
                        [content](const std::function<bool(std::string_view)>& write) { return write(content); });
}

void replaceFileStreamed(const std::string& fileName,
                         const std::function<bool(const std::function<bool(std::string_view)>& write)>& produce) {
    const std::string target = resolvedTarget(fileName);

    struct stat old {};
    const bool oldExists = ::stat(target.c_str(), &old) == 0;
    // Only a regular file is replaced, and one marked read-only is meant to stay as it is.
    if (oldExists && (!S_ISREG(old.st_mode) || !hasWritePermission(old) || ::access(target.c_str(), W_OK) != 0))
        throw WriteError(fileName);

    std::string tempName;
    const int fd = createTemporaryBeside(target, tempName);
    if (fd < 0)
        throw WriteError(fileName);

    bool ok = true;
    if (oldExists) {
        struct stat created {};
        if (::fstat(fd, &created) == 0 && (created.st_uid != old.st_uid || created.st_gid != old.st_gid))
            (void)::fchown(fd, old.st_uid, old.st_gid); // only possible with privileges; the content matters more
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    ok = ok && produce([fd](std::string_view piece) { return writeAll(fd, piece); }) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(tempName.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tempName.c_str());
        throw WriteError(fileName);
    }
    syncFolder(folderOf(target));
}

} // namespace dialdex
