#pragma once

#include <cerrno>
#include <string>

namespace testsupport {

// While it lives, the reads of one file fail with error once the first goodReads of them have been made, the way a
// disk that goes bad part-way through a file does. Every other read is the system's own. It stands in for read()
// itself, so it reaches the program's reading wherever it happens; one is armed at a time.
class FailingReads {
public:
    FailingReads(const std::string& path, int goodReads, int error = EIO);
    ~FailingReads();
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;

    // How many reads of the file have failed so far.
    int failures() const;
};

} // namespace testsupport
