#include "core/AtomicFile.h"

#include "core/WriteError.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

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

namespace {

// Writes pieces to the file on a second thread, in their order, while the caller makes the next ones; the disk is
// asked to start on each piece at once, so the flush at the end has little left to do.
class PieceWriter {
public:
    explicit PieceWriter(int fd) : m_fd(fd), m_thread([this] { run(); }) {}
    ~PieceWriter() { finish(); }
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;

    // False once a write has failed.
    bool write(std::string_view piece) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queued.size() < MaxQueued || m_failed; });
        if (m_failed)
            return false;
        std::string copy;
        if (!m_spare.empty()) {
            copy = std::move(m_spare.back());
            m_spare.pop_back();
        }
        copy.assign(piece.data(), piece.size());
        m_queued.push_back(std::move(copy));
        m_changed.notify_all();
        return true;
    }

    // Waits until every piece is written; true when all were.
    bool finish() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
            m_changed.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
        return !m_failed;
    }

private:
    static constexpr size_t MaxQueued = 2;

    void run() {
        off_t written = 0;
        for (;;) {
            std::string piece;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_queued.empty() || m_closing; });
                if (m_queued.empty())
                    return;
                piece = std::move(m_queued.front());
                m_queued.pop_front();
            }
            const bool ok = writeAll(m_fd, piece);
#ifdef SYNC_FILE_RANGE_WRITE
            if (ok)
                (void)::sync_file_range(m_fd, written, static_cast<off_t>(piece.size()), SYNC_FILE_RANGE_WRITE);
#endif
            written += static_cast<off_t>(piece.size());
            std::lock_guard<std::mutex> lock(m_mutex);
            m_failed = m_failed || !ok;
            m_spare.push_back(std::move(piece));
            m_changed.notify_all();
        }
    }

    const int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_queued;
    std::vector<std::string> m_spare;
    bool m_closing = false;
    bool m_failed = false;
    std::thread m_thread;
};

// The one way a file is replaced; writeContent puts the whole content into the new file.
void replaceWith(const std::string& fileName, const std::function<bool(int fd)>& writeContent);

} // namespace

void replaceFile(const std::string& fileName, std::string_view content) {
    replaceWith(fileName, [content](int fd) { return writeAll(fd, content); });
}

void replaceFileStreamed(const std::string& fileName,
                         const std::function<bool(const std::function<bool(std::string_view)>& write)>& produce) {
    replaceWith(fileName, [&produce](int fd) {
        PieceWriter writer(fd);
        const bool made = produce([&writer](std::string_view piece) { return writer.write(piece); });
        return writer.finish() && made;
    });
}

namespace {

void replaceWith(const std::string& fileName, const std::function<bool(int fd)>& writeContent) {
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
    ok = ok && writeContent(fd) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(tempName.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tempName.c_str());
        throw WriteError(fileName);
    }
    syncFolder(folderOf(target));
}

} // namespace

} // namespace dialdex
