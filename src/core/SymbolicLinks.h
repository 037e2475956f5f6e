#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dialdex {

// A symbolic link the program does not follow. Whoever owns a link chooses where it points, so a link that another
// user put in a shared folder under the name of our list or settings file would make us read, and save over, a
// file of theirs choosing, one of our own included. Only links owned by this user or by root are followed, the
// kernel's protected_symlinks rule kept whatever the machine's setting and wherever the link lies.
struct RefusedLink {
    // The link as it was reached: the file's own name, or a link further along.
    std::string link;
    uint32_t owner = 0;
};

// Where a file name leads once its links are followed, each checked on the way.
struct LinkTarget {
    // The file at the end, which is no link (or is missing); empty when a link was refused.
    std::string path;
    std::optional<RefusedLink> refused;
    // ELOOP when the links go on beyond the system's limit; path is then the last one reached.
    int error = 0;
};

// Follows fileName while it is a symbolic link, and so on for each link it leads to, as long as each is owned by
// this user or by root. The folders on the way are taken as they are.
LinkTarget followOwnLinks(const std::string& fileName);

// Why the file is left alone, in words for the user: "it is a symbolic link owned by ann, and only links owned by
// you or by root are followed" (or "it leads to <link>, a symbolic link owned by ann, ...").
std::string refusedLinkReason(const std::string& fileName, const RefusedLink& refused);

// The message of a read that was refused for the link: "File <fileName> is not read: <reason>".
std::string refusedLinkReadMessage(const std::string& fileName, const RefusedLink& refused);

} // namespace dialdex
