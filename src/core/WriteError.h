#pragma once

#include "core/DialdexError.h"

#include <string>

namespace dialdex {

// A file that could not be written; the old file is still in place, whole.
class WriteError : public DialdexError {
public:
    explicit WriteError(const std::string& fileName) : DialdexError("Unable to write to " + fileName) {}
    // The same, saying why: "Unable to write to <fileName>: <reason>".
    WriteError(const std::string& fileName, const std::string& reason)
        : DialdexError("Unable to write to " + fileName + ": " + reason) {}
};

} // namespace dialdex
