#include "core/SymbolicLinks.h"

#include "core/ProgramFiles.h"
#include "core/UserNames.h"

#include <cerrno>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace dialdex {

namespace {

// The most links one name may lead through, as the kernel allows.
constexpr int MaxLinks = 40;

bool mayFollow(const struct stat& link) {
    return link.st_uid == ::geteuid() || link.st_uid == 0;
}

// The text of the link, or nothing when it cannot be read.
std::optional<std::string> linkText(const std::string& link, const struct stat& info) {
    std::vector<char> buffer(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    for (;;) {
        const ssize_t size = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (size < 0)
            return std::nullopt;
        if (static_cast<size_t>(size) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(size));
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

LinkTarget followOwnLinks(const std::string& fileName) {
    std::string path = fileName;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return {path, std::nullopt, 0};
        if (!mayFollow(info))
            return {{}, RefusedLink{path, static_cast<uint32_t>(info.st_uid)}, 0};
        if (links == MaxLinks)
            return {path, std::nullopt, ELOOP};
        const std::optional<std::string> text = linkText(path, info);
        if (!text || text->empty())
            return {path, std::nullopt, 0};
        path = text->front() == '/' ? *text : folderOf(path) + "/" + *text;
    }
}

std::string refusedLinkReason(const std::string& fileName, const RefusedLink& refused) {
    const std::string owner = userName(refused.owner);
    const std::string rule = ", and only links owned by you or by root are followed";
    if (refused.link == fileName)
        return "it is a symbolic link owned by " + owner + rule;
    return "it leads to " + refused.link + ", a symbolic link owned by " + owner + rule;
}

std::string refusedLinkReadMessage(const std::string& fileName, const RefusedLink& refused) {
    return "File " + fileName + " is not read: " + refusedLinkReason(fileName, refused);
}

} // namespace dialdex
