#pragma once

#include "core/FileIdentity.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dialdex {

// What the new file could not be given of the old one's, each in words for the user ("its group team", "its
// access control list", "its extended attribute user.origin"); empty when it has all of it.
struct ReplaceReport {
    std::vector<std::string> notKept;
    // The new file as it was written, to tell later whether another program has changed it since.
    FileIdentity written;
};

// Gives the file the new content whole, or leaves it exactly as it was. The content goes to a new file beside the
// old one, which is flushed to the disk and renamed over it. Before the rename the new file is given what decides
// who may use the old one, so that a file shared in a group folder stays shared: its owner where the process may
// give it away, else its group alone, its permission bits, its POSIX access control list and the user's extended
// attributes (user.*); what it could not be given is reported. A symbolic link is followed as followOwnLinks
// allows, so the link itself stays. A file without any write permission is not replaced, even where the process
// could override that. Throws WriteError naming fileName when the file is not replaced.
ReplaceReport replaceFile(const std::string& fileName, std::string_view content);

// A buffer that a piece of the content is made in: bytes[0..used) is the piece.
struct FilePiece {
    std::vector<char> bytes;
    size_t used = 0;
};

// The same, with the content handed over in pieces: produce fills a piece and calls write with it, in order, and
// returns false when it has to stop. write takes the piece's buffer and gives back an empty one of the same size, so
// no byte is copied on the way; it returns false once the file cannot take more.
ReplaceReport
replaceFileStreamed(const std::string& fileName,
                    const std::function<bool(const std::function<bool(FilePiece& piece)>& write)>& produce);

// The warning after a replacement that did not keep everything: "Saved to <fileName>, but without its group team
// and its access control list".
std::string notKeptWarning(const std::string& fileName, const ReplaceReport& report);

// Removes what replaceFile left beside the file when its process was killed: only temporaries of its naming, owned
// by this user, whose writer has gone. Anything else, and any failure, is left alone.
void removeStaleTemporaries(const std::string& fileName);

} // namespace dialdex
