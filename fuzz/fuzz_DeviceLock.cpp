// Whatever another user has put in the lock folder under a device's lock name: a lock file of any bytes, a FIFO, a
// link (to /dev/zero, to a file of theirs, to nowhere), a folder or a huge sparse file. Locking never waits, never
// reads more than MaxLockFileSize bytes and never throws; only a small regular file naming a live process other
// than ours is a holder, anything else that is not such a file is "not a lock file", and whatever is not ours is
// never written, followed or removed, except a lock of a process that has gone, which is taken over. Unlocking
// leaves the folder as it was found, less the stale lock.
//
// Input: a byte choosing what is planted, a byte choosing which process ids run, then the planted lock's bytes.
#include "FuzzSupport.h"

#include "core/DeviceLock.h"

#include <cstdint>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using dialdex::DeviceLock;
using dialdex::LockOutcome;
using fuzzsupport::check;

namespace {

enum class Planted { LockFile, Fifo, LinkToZero, LinkToFile, DanglingLink, Folder, HugeFile, Nothing };
constexpr int PlantedKinds = 8;

constexpr long OwnPid = 4242;

std::string contentOf(const std::string& path) {
    std::string content;
    dialdex::readRegularFile(path, 1 << 20, content);
    return content;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const auto planted = static_cast<Planted>(data[0] % PlantedKinds);
    const uint8_t running = data[1];
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

    const std::string& scratch = fuzzsupport::scratchPath("fuzz_DeviceLock");
    const std::string folder = scratch + "/lock";
    const std::string theirs = scratch + "/theirs";
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(folder);
    fuzzsupport::writeFile(theirs, bytes);
    const std::string lockPath = folder + "/LCK..ttyFZ";
    switch (planted) {
    case Planted::LockFile:
        fuzzsupport::writeFile(lockPath, bytes);
        break;
    case Planted::Fifo:
        check(::mkfifo(lockPath.c_str(), 0600) == 0);
        break;
    case Planted::LinkToZero:
        std::filesystem::create_symlink("/dev/zero", lockPath);
        break;
    case Planted::LinkToFile:
        std::filesystem::create_symlink(theirs, lockPath);
        break;
    case Planted::DanglingLink:
        std::filesystem::create_symlink(scratch + "/nowhere", lockPath);
        break;
    case Planted::Folder:
        std::filesystem::create_directory(lockPath);
        break;
    case Planted::HugeFile: {
        fuzzsupport::writeFile(lockPath, bytes);
        check(::truncate(lockPath.c_str(), int64_t(8) << 30) == 0);
        break;
    }
    case Planted::Nothing:
        break;
    }

    // Which process ids run: the low bits of the second byte pick them by their own low bits.
    const auto alive = [running](long pid) { return pid > 0 && ((running >> (pid % 8)) & 1) != 0; };
    const long pid = dialdex::uucpLockPid(bytes.substr(0, dialdex::MaxLockFileSize));
    const bool smallFile = bytes.size() <= dialdex::MaxLockFileSize;
    {
        DeviceLock lock(folder, OwnPid, alive);
        const LockOutcome outcome = lock.lock({"LCK..ttyFZ"});
        switch (planted) {
        case Planted::LockFile:
            if (smallFile && pid != 0 && pid != OwnPid && alive(pid)) {
                check(outcome.status == LockOutcome::Status::Held && outcome.holderPid == pid);
                check(contentOf(lockPath) == bytes);
            } else if (!smallFile) {
                check(outcome.status == LockOutcome::Status::NotALockFile);
                check(contentOf(lockPath) == bytes);
            } else {
                // Stale, or naming nobody: taken over, and now ours.
                check(outcome.status == LockOutcome::Status::Locked && outcome.tookStale);
                check(contentOf(lockPath) == dialdex::uucpLockText(OwnPid));
            }
            break;
        case Planted::Nothing:
            check(outcome.status == LockOutcome::Status::Locked && !outcome.tookStale);
            check(contentOf(lockPath) == dialdex::uucpLockText(OwnPid));
            break;
        default:
            check(outcome.status == LockOutcome::Status::NotALockFile && outcome.path == lockPath);
            break;
        }
    }

    // Nothing of theirs was written through a link; after the unlock only what was planted is left, and of a lock
    // taken over nothing.
    check(contentOf(theirs) == bytes);
    std::error_code error;
    const bool lockLeft =
        std::filesystem::symlink_status(lockPath, error).type() != std::filesystem::file_type::not_found;
    const bool ours = planted == Planted::Nothing ||
                      (planted == Planted::LockFile && smallFile && !(pid != 0 && pid != OwnPid && alive(pid)));
    check(lockLeft == !ours);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        check(entry.path() == lockPath);
    std::filesystem::remove_all(scratch);
    return 0;
}
