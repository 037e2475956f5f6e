#pragma once

#include "core/FileIdentity.h"
#include "core/SymbolicLinks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace dialdex {

// How reading a whole file went.
struct FileReadResult {
    enum class Status {
        Read,
        Missing,    // no such file, or it cannot be opened
        Folder,     // a folder of that name
        NotRegular, // a pipe, a device or a socket
        TooBig,     // more than the size allowed
        ReadError,  // reading failed part-way; what was read before is kept
        // A symbolic link on the way is another user's, and is not followed.
        LinkRefused,
    };
    FileReadResult(Status status = Status::Read, int error = 0, std::optional<RefusedLink> refusedLink = {})
        : status(status), error(error), refusedLink(std::move(refusedLink)) {}

    Status status;
    // The system's error number for a file that is missing or failed to read (ENOENT: there is no such file).
    int error;
    // The link that was not followed, for LinkRefused.
    std::optional<RefusedLink> refusedLink;
};

// Reads a regular file whole into text, never blocking: a pipe or a device in its place is refused without being
// read, so it cannot hold up the program or fill its memory. A file beyond maxSize bytes is refused before it is
// read, and one that grows beyond it while it is read is refused then. Symbolic links are followed only as
// followOwnLinks allows. A file read whole gives its identity as it was opened, with the hash of the bytes read.
FileReadResult readRegularFile(const std::string& fileName, int64_t maxSize, std::string& text,
                               FileIdentity* identity = nullptr);

// Whether the file is simply not there (no such file or folder, or a folder in its place): a new file may take its
// place, where one that is there but could not be read must not be written over.
bool fileIsAbsent(const FileReadResult& result);

// The system's reason for an error number as part of a sentence: "permission denied".
std::string systemReason(int error);

// What to tell the user about a file that was not read whole, naming it ("File /home/ann/x.csv ..."): "... not
// found" (fileIsAbsent), "... is not a regular file", "... is too big to <purpose>: more than <maxSize> MiB",
// "... cannot be read: <the system's reason>", or why a link on the way is not followed. Empty when it was read.
std::string fileReadFailure(const FileReadResult& result, const std::string& fileName, const std::string& purpose,
                            int64_t maxSize);

} // namespace dialdex
