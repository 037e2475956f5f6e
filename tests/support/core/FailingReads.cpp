#include "support/core/FailingReads.h"

#include <atomic>
#include <stdexcept>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

struct Target {
    std::atomic<bool> armed{false};
    dev_t device = 0;
    ino_t inode = 0;
    int goodReads = 0;
    int error = 0;
    std::atomic<int> reads{0};
    std::atomic<int> failures{0};
};

Target target;

using ReadFunction = ssize_t (*)(int, void*, size_t);

ReadFunction systemRead() {
    static const auto function = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
    return function;
}

} // namespace

FailingReads::FailingReads(const std::string& path, int goodReads, int error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw std::runtime_error("no file to fail the reads of: " + path);
    if (!systemRead())
        throw std::runtime_error("the system's read() cannot be found");
    target.device = info.st_dev;
    target.inode = info.st_ino;
    target.goodReads = goodReads;
    target.error = error;
    target.reads = 0;
    target.failures = 0;
    target.armed = true;
}

FailingReads::~FailingReads() {
    target.armed = false;
}

int FailingReads::failures() const {
    return target.failures;
}

} // namespace testsupport

// Every read() of the process comes here while a test program links this file; it fails only the armed file's.
extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    using testsupport::target;
    if (target.armed) {
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_dev == target.device && info.st_ino == target.inode &&
            target.reads++ >= target.goodReads) {
            ++target.failures;
            errno = target.error;
            return -1;
        }
    }
    return testsupport::systemRead()(fd, buffer, count);
}
