#include "core/FileIdentity.h"

#include "core/FileReading.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dialdex {

namespace {

constexpr uint64_t Multiplier = 0x9E3779B97F4A7C15ull;

uint64_t mix(uint64_t h) {
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return h;
}

} // namespace

void ContentHash::addWord(uint64_t word) {
    m_state = (m_state ^ word) * Multiplier;
    m_state ^= m_state >> 32;
}

void ContentHash::add(std::string_view bytes) {
    m_length += bytes.size();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t left = bytes.size();
    // A word begun by the last piece is finished first.
    while (m_pendingCount > 0 && m_pendingCount < 8 && left > 0) {
        m_pending[m_pendingCount++] = *p++;
        --left;
    }
    if (m_pendingCount == 8) {
        uint64_t word;
        std::memcpy(&word, m_pending, 8);
        addWord(word);
        m_pendingCount = 0;
    }
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        addWord(word);
    }
    std::memcpy(m_pending + m_pendingCount, p, left);
    m_pendingCount += left;
}

uint64_t ContentHash::value() const {
    uint64_t tail = 0;
    std::memcpy(&tail, m_pending, m_pendingCount);
    return mix((m_state ^ tail) * Multiplier ^ m_length);
}

uint64_t contentHash(std::string_view bytes) {
    ContentHash hash;
    hash.add(bytes);
    return hash.value();
}

FileIdentity identityOf(const struct stat& info, uint64_t contentHash) {
    FileIdentity identity;
    identity.exists = true;
    identity.device = static_cast<uint64_t>(info.st_dev);
    identity.inode = static_cast<uint64_t>(info.st_ino);
    identity.size = static_cast<int64_t>(info.st_size);
    identity.modifiedSeconds = static_cast<int64_t>(info.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
    identity.contentHash = contentHash;
    return identity;
}

bool FileIdentity::sameFileAs(const FileIdentity& other) const {
    if (!exists || !other.exists)
        return exists == other.exists;
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
}

FileCheck checkFile(const std::string& fileName, const FileIdentity& noted, int64_t maxSize, FileLook look) {
    FileCheck check;
    const LinkTarget target = followOwnLinks(fileName);
    struct stat info {};
    bool looked = false;
    if (!target.refused && target.error == 0) {
        const int fd = ::open(target.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0) {
            looked = ::fstat(fd, &info) == 0;
            ::close(fd);
        } else if (errno == ENOENT || errno == ENOTDIR) {
            // Not there: unchanged only when it was not there before either.
            check.changed = noted.exists;
            return check;
        }
    } else if (target.error == ENOENT || target.error == ENOTDIR) {
        check.changed = noted.exists;
        return check;
    }
    if (looked && S_ISREG(info.st_mode)) {
        check.now = identityOf(info, noted.contentHash);
        if (look == FileLook::Quick && check.now.sameFileAs(noted))
            return check;
    }
    std::string bytes;
    const FileReadResult read = readRegularFile(fileName, maxSize, bytes, &check.now);
    check.changed =
        read.status != FileReadResult::Status::Read || !noted.exists || check.now.contentHash != noted.contentHash;
    return check;
}

} // namespace dialdex
