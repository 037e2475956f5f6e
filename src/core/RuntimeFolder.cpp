#include "core/RuntimeFolder.h"

#include "core/FileMode.h"
#include "core/ProgramFiles.h"
#include "core/UserNames.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dialdex {

namespace {

bool isPrivateFolder(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

// A name the session gave may be a link of the user's; a folder found by its usual name must be no link at all.
bool isPrivateFolder(const std::string& path, bool followLink) {
    struct stat info {};
    return (followLink ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) == 0 && isPrivateFolder(info);
}

// Why the usual folder will not do, in words for the user.
std::string whyNotUsed(const std::string& usual, const struct stat& info) {
    if (info.st_uid != ::geteuid())
        return "Another user, " + userName(info.st_uid) + ", had taken the usual runtime folder " + usual;
    if (!S_ISDIR(info.st_mode))
        return "The usual runtime folder " + usual + " is not a folder";
    return "The usual runtime folder " + usual + " is open to other users (mode " + octalMode(info.st_mode) + ")";
}

// The private folder whose name a start kept at keptName, while it is still the user's alone.
std::string keptFolder(const std::string& keptName) {
    struct stat info {};
    if (::lstat(keptName.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) || info.st_uid != ::geteuid())
        return {};
    char text[PATH_MAX];
    const ssize_t size = ::readlink(keptName.c_str(), text, sizeof text);
    if (size <= 0 || static_cast<size_t>(size) >= sizeof text || text[0] != '/')
        return {};
    const std::string folder(text, static_cast<size_t>(size));
    return isPrivateFolder(folder, false) ? folder : std::string();
}

// Held while a start looks for the kept name and makes a folder, so that two starts at once make only one.
class KeepLock {
public:
    explicit KeepLock(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
        m_locked = m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0;
    }
    ~KeepLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    KeepLock(const KeepLock&) = delete;
    KeepLock& operator=(const KeepLock&) = delete;
    bool locked() const { return m_locked; }

private:
    int m_fd;
    bool m_locked = false;
};

constexpr const char* OnItsOwn = ": each start of Dialdex runs on its own";
constexpr const char* NoPrivateFolder = ", and no private one could be made";

RuntimeFolder privateFolder(const RuntimePlaces& places, const std::string& usual, const std::string& why) {
    if (places.keepFolder.empty())
        return {{}, why + NoPrivateFolder + OnItsOwn};
    const std::string keptName = places.keepFolder + "/runtime-" + places.hostName;
    createFoldersFor(keptName);
    const KeepLock lock(keptName + ".lock");
    if (!lock.locked())
        return {{}, why + NoPrivateFolder + OnItsOwn};
    // Another start may have made one while this one waited.
    if (std::string kept = keptFolder(keptName); !kept.empty())
        return {kept, {}};
    std::string made = usual + "-XXXXXX";
    if (!::mkdtemp(made.data()))
        return {{}, why + NoPrivateFolder + OnItsOwn};
    if ((::unlink(keptName.c_str()) != 0 && errno != ENOENT) || ::symlink(made.c_str(), keptName.c_str()) != 0) {
        ::rmdir(made.c_str());
        return {{}, why + NoPrivateFolder + OnItsOwn};
    }
    return {made, why + ", so Dialdex uses the private folder " + made + " instead"};
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

RuntimeFolder runtimeFolder(const RuntimePlaces& places) {
    const std::string& session = places.xdgRuntimeDir;
    if (!session.empty() && session.front() == '/' && isPrivateFolder(session, true))
        return {session, {}};
    // Once a start had to make a private folder, the starts after it use the same one, even when the usual folder
    // could be had again: a copy may still be running there.
    if (!places.keepFolder.empty())
        if (std::string kept = keptFolder(places.keepFolder + "/runtime-" + places.hostName); !kept.empty())
            return {kept, {}};
    const std::string usual = places.tempFolder + "/runtime-" + places.userName;
    struct stat info {};
    if (::lstat(usual.c_str(), &info) != 0 && errno == ENOENT && ::mkdir(usual.c_str(), 0700) == 0)
        (void)::chmod(usual.c_str(), 0700);
    if (::lstat(usual.c_str(), &info) != 0)
        return {{}, "The usual runtime folder " + usual + " cannot be made" + OnItsOwn};
    if (isPrivateFolder(info))
        return {usual, {}};
    return privateFolder(places, usual, whyNotUsed(usual, info));
}

RuntimePlaces runtimePlaces() {
    RuntimePlaces places;
    places.xdgRuntimeDir = variable("XDG_RUNTIME_DIR");
    places.tempFolder = variable("TMPDIR");
    if (places.tempFolder.empty() || places.tempFolder.front() != '/')
        places.tempFolder = "/tmp";
    while (places.tempFolder.size() > 1 && places.tempFolder.back() == '/')
        places.tempFolder.pop_back();
    places.userName = userName(static_cast<uint32_t>(::geteuid()));
    const std::string cache = xdgBaseFolder(variable("XDG_CACHE_HOME"), homeFolder(), "/.cache");
    if (!cache.empty())
        places.keepFolder = cache + "/dialdex";
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof host - 1) == 0)
        places.hostName = host;
    return places;
}

} // namespace dialdex
