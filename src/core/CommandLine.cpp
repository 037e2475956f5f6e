#include "core/CommandLine.h"

#include "core/ShortText.h"

namespace dialdex {

std::string commandLine(std::string_view text) {
    std::string line(shortText(text));
    if (line.size() < MaxTextLength)
        line += '\r';
    return line;
}

} // namespace dialdex
