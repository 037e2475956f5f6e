#include "core/FileReading.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dialdex {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// Attempts at opening the end of a file's links: a link put in place of that file after the links were checked is
// checked in turn.
constexpr int OpenAttempts = 2;

} // namespace

FileReadResult readRegularFile(const std::string& fileName, int64_t maxSize, std::string& text,
                               FileIdentity* identity) {
    using Status = FileReadResult::Status;
    text.clear();
    FileDescriptor file(-1);
    for (int attempt = 0; attempt < OpenAttempts && file.get() < 0; ++attempt) {
        const LinkTarget target = followOwnLinks(fileName);
        if (target.refused)
            return {Status::LinkRefused, 0, target.refused};
        if (target.error != 0)
            return {Status::Missing, target.error};
        file.reset(::open(target.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
        if (file.get() < 0 && errno != ELOOP)
            break;
    }
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0)
        return {Status::Missing, errno};
    if (S_ISDIR(info.st_mode))
        return {Status::Folder};
    if (!S_ISREG(info.st_mode))
        return {Status::NotRegular};
    if (info.st_size > maxSize)
        return {Status::TooBig};

    if (info.st_size > 0)
        text.reserve(static_cast<size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got == 0) {
            if (identity)
                *identity = identityOf(info, contentHash(text));
            return {Status::Read};
        }
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return {Status::ReadError, errno};
        }
        if (static_cast<int64_t>(text.size()) + got > maxSize) {
            text.clear();
            return {Status::TooBig};
        }
        text.append(buffer, static_cast<size_t>(got));
    }
}

bool fileIsAbsent(const FileReadResult& result) {
    using Status = FileReadResult::Status;
    return result.status == Status::Folder ||
           (result.status == Status::Missing && (result.error == ENOENT || result.error == ENOTDIR));
}

std::string systemReason(int error) {
    std::string reason = std::strerror(error);
    if (!reason.empty())
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    return reason;
}

std::string fileReadFailure(const FileReadResult& result, const std::string& fileName, const std::string& purpose,
                            int64_t maxSize) {
    using Status = FileReadResult::Status;
    const std::string what = "File " + fileName;
    if (fileIsAbsent(result))
        return what + " not found";
    switch (result.status) {
    case Status::NotRegular:
        return what + " is not a regular file";
    case Status::LinkRefused:
        return refusedLinkReadMessage(fileName, *result.refusedLink);
    case Status::TooBig:
        return what + " is too big to " + purpose + ": more than " + std::to_string(maxSize >> 20) + " MiB";
    case Status::Missing:
    case Status::Folder:
    case Status::ReadError:
        return what + " cannot be read: " + systemReason(result.error);
    case Status::Read:
        break;
    }
    return {};
}

} // namespace dialdex
