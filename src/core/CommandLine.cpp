#include "core/CommandLine.h"

#include "core/ShortText.h"

namespace dialdex {

std::string commandLine(std::string_view text) {
    std::string line(text.substr(0, MaxTextLength));
    if (line.size() < MaxTextLength)
        line += '\r';
    return line;
}

} // namespace dialdex
