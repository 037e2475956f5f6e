#include "core/DialLine.h"

#include "core/ShortText.h"

namespace dialdex {

std::string joinCommand(std::initializer_list<std::string_view> parts) {
    std::string line;
    for (const std::string_view part : parts)
        line.append(part);
    if (line.size() > MaxTextLength)
        line.resize(MaxTextLength);
    return line;
}

std::string buildDialLine(std::string_view dialText, std::string_view prefix, std::string_view number) {
    const bool startsWithZero = !number.empty() && number.front() == '0';
    return joinCommand({"AT", dialText, startsWithZero ? prefix : std::string_view(), number});
}

} // namespace dialdex
