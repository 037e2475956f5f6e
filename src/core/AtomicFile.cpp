#include "core/AtomicFile.h"

#include "core/ProgramFiles.h"
#include "core/SymbolicLinks.h"
#include "core/WriteError.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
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

bool hasWritePermission(const struct stat& info) {
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

std::string baseOf(const std::string& target) {
    const size_t slash = target.rfind('/');
    // Kept short enough that the added suffix never makes the name too long for the file system.
    return (slash == std::string::npos ? target : target.substr(slash + 1)).substr(0, 200);
}

constexpr size_t RandomLength = 16;

// Letters and digits from the system's random source, so that nobody who can write the folder can know a name
// beforehand and take it.
std::string randomLetters() {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[RandomLength];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    if (got < sizeof bytes) {
        std::random_device device;
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(device());
    }
    std::string out;
    for (const unsigned char b : bytes)
        out.push_back(letters[b % (sizeof letters - 1)]);
    return out;
}

// ".<name>.<pid>.<random letters>.tmp" beside the target. Created with mode 0666 so that the process umask gives a
// new file the usual permissions, and locked while it is ours, so that a later start can tell a temporary whose
// writer is gone from one still being written.
int createTemporaryBeside(const std::string& target, std::string& tempName) {
    const std::string prefix = folderOf(target) + "/." + baseOf(target) + "." + std::to_string(::getpid()) + ".";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        tempName = prefix + randomLetters() + ".tmp";
        const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            (void)::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The writer's process number when name is one of our temporaries for a file named base, else 0. Both today's
// names and those of earlier versions (".<name>.tmp<pid>-<n>") count.
pid_t temporaryWriter(std::string_view name, const std::string& base) {
    const std::string start = "." + base + ".";
    if (name.substr(0, start.size()) != start)
        return 0;
    std::string_view rest = name.substr(start.size());
    std::string_view pid;
    if (rest.substr(0, 3) == "tmp") {
        rest.remove_prefix(3);
        const size_t dash = rest.find('-');
        if (dash == std::string_view::npos || !allDigits(rest.substr(dash + 1)))
            return 0;
        pid = rest.substr(0, dash);
    } else {
        const size_t dot = rest.find('.');
        if (dot == std::string_view::npos || rest.substr(dot + 1).size() != RandomLength + 4 ||
            rest.substr(rest.size() - 4) != ".tmp")
            return 0;
        pid = rest.substr(0, dot);
    }
    if (!allDigits(pid) || pid.size() > 9)
        return 0;
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

bool processIsGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // The new content is already in place; this only makes the rename itself durable sooner.
    (void)::fsync(fd);
    ::close(fd);
}

// Writes pieces to the file on a second thread, in their order, while the caller makes the next ones; the disk is
// asked to start on each piece at once, so the flush at the end has little left to do.
class PieceWriter {
public:
    explicit PieceWriter(int fd) : m_fd(fd), m_thread([this] { run(); }) {}
    ~PieceWriter() { finish(); }
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;

    // Takes the piece's buffer and leaves an empty one of the same size in its place. False once a write has failed.
    bool write(FilePiece& piece) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queued.size() < MaxQueued || m_failed; });
        if (m_failed)
            return false;
        FilePiece empty;
        if (!m_spare.empty()) {
            empty.bytes = std::move(m_spare.back());
            m_spare.pop_back();
        }
        const size_t size = piece.bytes.size();
        m_queued.push_back(std::move(piece));
        piece = std::move(empty);
        m_changed.notify_all();
        lock.unlock();
        // Only the first few buffers are ever made; after them the written ones come back.
        piece.bytes.resize(size);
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
            FilePiece piece;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_queued.empty() || m_closing; });
                if (m_queued.empty())
                    return;
                piece = std::move(m_queued.front());
                m_queued.pop_front();
            }
            const bool ok = writeAll(m_fd, std::string_view(piece.bytes.data(), piece.used));
#ifdef SYNC_FILE_RANGE_WRITE
            if (ok)
                (void)::sync_file_range(m_fd, written, static_cast<off_t>(piece.used), SYNC_FILE_RANGE_WRITE);
#endif
            written += static_cast<off_t>(piece.used);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_failed = m_failed || !ok;
            m_spare.push_back(std::move(piece.bytes));
            m_changed.notify_all();
        }
    }

    const int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<FilePiece> m_queued;
    std::vector<std::vector<char>> m_spare;
    bool m_closing = false;
    bool m_failed = false;
    std::thread m_thread;
};

// The one way a file is replaced; writeContent puts the whole content into the new file.
void replaceWith(const std::string& fileName, const std::function<bool(int fd)>& writeContent) {
    // The file actually replaced: a symbolic link is followed, so that the link itself stays in place, but only one
    // that may be followed.
    const LinkTarget link = followOwnLinks(fileName);
    if (link.refused)
        throw WriteError(fileName, refusedLinkReason(fileName, *link.refused));
    const std::string& target = link.path;

    struct stat old {};
    // Not followed: a link put in the file's place since is no regular file, and so not replaced.
    const bool oldExists = ::lstat(target.c_str(), &old) == 0;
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
        if (::fstat(fd, &created) == 0 && (created.st_uid != old.st_uid || created.st_gid != old.st_gid)) {
            // Only possible with privileges; the content matters more than who owns it.
            [[maybe_unused]] const bool ownerKept = ::fchown(fd, old.st_uid, old.st_gid) == 0;
        }
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    ok = ok && writeContent(fd) && ::fsync(fd) == 0;
    // Renamed while still open, so that the temporary is locked for as long as it has its name.
    ok = ok && std::rename(tempName.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(tempName.c_str());
    ok = (::close(fd) == 0) && ok;
    if (!ok)
        throw WriteError(fileName);
    syncFolder(folderOf(target));
}

} // namespace

void replaceFile(const std::string& fileName, std::string_view content) {
    replaceWith(fileName, [content](int fd) { return writeAll(fd, content); });
}

void replaceFileStreamed(const std::string& fileName,
                         const std::function<bool(const std::function<bool(FilePiece& piece)>& write)>& produce) {
    replaceWith(fileName, [&produce](int fd) {
        PieceWriter writer(fd);
        const bool made = produce([&writer](FilePiece& piece) { return writer.write(piece); });
        return writer.finish() && made;
    });
}

void removeStaleTemporaries(const std::string& fileName) {
    const LinkTarget link = followOwnLinks(fileName);
    if (link.refused)
        return;
    const std::string& target = link.path;
    const std::string base = baseOf(target);
    DIR* folder = ::opendir(folderOf(target).c_str());
    if (!folder)
        return;
    const int folderFd = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        const pid_t writer = temporaryWriter(entry->d_name, base);
        if (writer <= 0 || writer == ::getpid() || !processIsGone(writer))
            continue;
        // Only our own regular files, and only one nobody holds: the lock shows a writer that is still there even
        // where its process number cannot be seen (another process namespace).
        const int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            (void)::unlinkat(folderFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(folder);
}

} // namespace dialdex
