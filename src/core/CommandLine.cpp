#include "core/CommandLine.h"

namespace {

constexpr size_t MaxLineLength = 255;

} // namespace

std::string CommandLine(std::string_view text) {
    std::string line(text.substr(0, MaxLineLength));
    if (line.size() < MaxLineLength)
        line += '\r';
    return line;
}
