#pragma once

#include <string>

namespace dialdex {

// The path of a file kept beside the program: the executable's path with its extension replaced by the given
// one (which includes its dot, e.g. ".csv" or ".INI"), or the extension appended when the file name has none.
// Only the last path component can carry an extension, and a dot that begins a file name (a hidden file) is
// part of the name. The path is never shortened.
std::string fileBesideExecutable(const std::string& executablePath, const std::string& extension);

} // namespace dialdex
