#include "core/CommandLine.h"

namespace dialdex {

namespace {

constexpr size_t MaxLineLength = 255;

} // namespace

std::string commandLine(std::string_view text) {
    std::string line(text.substr(0, MaxLineLength));
    if (line.size() < MaxLineLength)
        line += '\r';
    return line;
}

} // namespace dialdex
