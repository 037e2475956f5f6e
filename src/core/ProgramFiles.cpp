#include "core/ProgramFiles.h"

#include <string_view>

namespace dialdex {

namespace {

// Backslash and colon still end a name so that a path in the old drive-letter form keeps its folders.
constexpr std::string_view nameStops = ":\\/";

} // namespace

std::string fileBesideExecutable(const std::string& executablePath, const std::string& extension) {
    const size_t found = executablePath.find_last_of(".:\\/");
    if (found == std::string::npos || executablePath[found] != '.')
        return executablePath + extension;
    const bool dotStartsName = found == 0 || nameStops.find(executablePath[found - 1]) != std::string_view::npos;
    if (dotStartsName)
        return executablePath + extension;
    return executablePath.substr(0, found) + extension;
}

} // namespace dialdex
