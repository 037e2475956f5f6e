#pragma once

#include "core/DialdexError.h"

#include <string>

namespace dialdex {

// A save of the phone list that did not reach the disk; the old file is still in place.
class CsvWriteError : public DialdexError {
public:
    explicit CsvWriteError(const std::string& fileName) : DialdexError("Unable to write to " + fileName) {}
};

} // namespace dialdex
