#include "core/AtomicFile.h"

#include "core/FileMode.h"
#include "core/ProgramFiles.h"
#include "core/SymbolicLinks.h"
#include "core/UserNames.h"
#include "core/WriteError.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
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
#include <sys/xattr.h>
#include <unistd.h>

namespace dialdex {

namespace {

// "a", "a and b", "a, b and c".
std::string joinedWithAnd(const std::vector<std::string>& parts) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text;
}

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

// The access control list is the extended attribute the kernel keeps it in; copying it whole needs no library.
constexpr std::string_view AccessListAttribute = "system.posix_acl_access";
constexpr std::string_view UserAttributes = "user.";

bool keptAttribute(std::string_view name) {
    return name == AccessListAttribute || name.substr(0, UserAttributes.size()) == UserAttributes;
}

// The names, or the value, of the old file's extended attributes: list(nullptr, 0) asks for the size.
template <typename Get> std::optional<std::vector<char>> attributeBytes(const Get& get) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::vector<char> bytes(static_cast<size_t>(size));
        const ssize_t got = size == 0 ? 0 : get(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(static_cast<size_t>(got));
            return bytes;
        }
        // It grew in between: ask again.
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

// Gives the new file the old one's access control list and user attributes; the old file is read by its name
// without following a link, the new one through fd.
void copyAttributes(const std::string& target, int fd, std::vector<std::string>& notKept) {
    const auto names = attributeBytes([&](char* out, size_t size) { return ::llistxattr(target.c_str(), out, size); });
    if (!names) {
        // A file system without extended attributes has none to keep.
        if (errno != ENOTSUP)
            notKept.push_back("its extended attributes");
        return;
    }
    std::vector<std::string> lostUser;
    bool oldHasAccessList = false;
    for (size_t start = 0; start < names->size();) {
        const char* name = names->data() + start;
        const std::string_view nameView(name);
        start += nameView.size() + 1;
        if (!keptAttribute(nameView))
            continue;
        oldHasAccessList = oldHasAccessList || nameView == AccessListAttribute;
        const auto value =
            attributeBytes([&](char* out, size_t size) { return ::lgetxattr(target.c_str(), name, out, size); });
        if (value && ::fsetxattr(fd, name, value->data(), value->size(), 0) == 0)
            continue;
        if (nameView == AccessListAttribute)
            notKept.push_back("its access control list");
        else
            lostUser.emplace_back(nameView);
    }
    // One the new file took from a default list of the folder, which the old file did not have, goes again.
    if (!oldHasAccessList)
        (void)::fremovexattr(fd, std::string(AccessListAttribute).c_str());
    if (lostUser.size() == 1)
        notKept.push_back("its extended attribute " + lostUser.front());
    else if (!lostUser.empty())
        notKept.push_back("its extended attributes " + joinedWithAnd(lostUser));
}

// Who may use the old file decides who may use the new one. The owner can be given away only with privileges;
// without them the group alone is set, which a member of the group may do. False when the permission bits cannot
// be set at all.
bool keepSharing(int fd, const std::string& target, const struct stat& old, std::vector<std::string>& notKept) {
    struct stat created {};
    if (::fstat(fd, &created) == 0 && (created.st_uid != old.st_uid || created.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0 && created.st_gid != old.st_gid) {
        // Whether it took is seen below, where a group that was not kept is reported.
        [[maybe_unused]] const int groupSet = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    // After the group, whose change clears the set-id bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        return false;
    copyAttributes(target, fd, notKept);
    if (::fstat(fd, &created) != 0)
        return false;
    if (created.st_gid != old.st_gid)
        notKept.insert(notKept.begin(), "its group " + groupName(old.st_gid));
    if ((created.st_mode & 07777) != (old.st_mode & 07777))
        notKept.push_back("its permissions " + octalMode(old.st_mode));
    return true;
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
ReplaceReport replaceWith(const std::string& fileName,
                          const std::function<bool(int fd, ContentHash& hash)>& writeContent) {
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

    ReplaceReport report;
    ContentHash hash;
    bool ok = !oldExists || keepSharing(fd, target, old, report.notKept);
    ok = ok && writeContent(fd, hash) && ::fsync(fd) == 0;
    // The rename keeps the file's inode, size and modification time.
    struct stat written {};
    if (ok && ::fstat(fd, &written) == 0)
        report.written = identityOf(written, hash.value());
    // Renamed while still open, so that the temporary is locked for as long as it has its name.
    ok = ok && std::rename(tempName.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(tempName.c_str());
    ok = (::close(fd) == 0) && ok;
    if (!ok)
        throw WriteError(fileName);
    syncFolder(folderOf(target));
    return report;
}

} // namespace

ReplaceReport replaceFile(const std::string& fileName, std::string_view content) {
    return replaceWith(fileName, [content](int fd, ContentHash& hash) {
        hash.add(content);
        return writeAll(fd, content);
    });
}

ReplaceReport
replaceFileStreamed(const std::string& fileName,
                    const std::function<bool(const std::function<bool(FilePiece& piece)>& write)>& produce) {
    return replaceWith(fileName, [&produce](int fd, ContentHash& hash) {
        PieceWriter writer(fd);
        const bool made = produce([&writer, &hash](FilePiece& piece) {
            hash.add(std::string_view(piece.bytes.data(), piece.used));
            return writer.write(piece);
        });
        return writer.finish() && made;
    });
}

std::string notKeptWarning(const std::string& fileName, const ReplaceReport& report) {
    return "Saved to " + fileName + ", but without " + joinedWithAnd(report.notKept);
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
