#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct stat;

namespace dialdex {

// A hash of bytes, the same however they are handed over in pieces, so that what was written in pieces and what is
// read back in one go compare. Not for security: another program's change is told by the file's own data first.
class ContentHash {
public:
    void add(std::string_view bytes);
    uint64_t value() const;

private:
    void addWord(uint64_t word);

    uint64_t m_state = 0x243F6A8885A308D3ull;
    uint64_t m_length = 0;
    unsigned char m_pending[8] = {};
    size_t m_pendingCount = 0;
};

uint64_t contentHash(std::string_view bytes);

// What a file was when the program last read or wrote it, to tell later whether another program has changed it
// since: its device and inode (an atomic replacement makes a new one), size and modification time to the
// nanosecond, and a hash of its bytes. A file that was not there has exists false.
struct FileIdentity {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    uint64_t contentHash = 0;

    // The same file as the system tells of it, whatever its bytes.
    bool sameFileAs(const FileIdentity& other) const;
};

// The identity of the file the system told of, with the hash of its bytes.
FileIdentity identityOf(const struct stat& info, uint64_t contentHash);

// What checkFile found.
struct FileCheck {
    // The file is no longer what was noted: another file in its place, or other bytes; or it has gone or come.
    bool changed = false;
    // The file as it is now, to be noted in place of the old identity when nothing changed (the system may have
    // told of it differently, as a network file system does after its own rename).
    FileIdentity now;
};

// How far checkFile looks.
enum class FileLook {
    // At the bytes only when the system tells of the file differently from noted: cheap enough for every event in
    // its folder.
    Quick,
    // At the bytes always, for a save, which must not write over a change whose writer put the file's times back
    // or whose file system keeps them only to the second.
    Thorough,
};

// Looks at the file now: it is opened (so a network file system asks its server rather than its cache) and looked
// at, and its bytes are read and hashed as look says, so that a file written again with the same bytes counts as
// unchanged. Symbolic links are followed as followOwnLinks allows. A file that cannot be opened or read counts as
// changed when it was there.
FileCheck checkFile(const std::string& fileName, const FileIdentity& noted, int64_t maxSize,
                    FileLook look = FileLook::Quick);

} // namespace dialdex
