#include "core/ListLoadState.h"

namespace dialdex {

namespace {

uint32_t bitOf(ListLoadState::Cause cause) {
    return uint32_t{1} << static_cast<unsigned>(cause);
}

// What a cause says of the file in a refused save.
const char* causeText(ListLoadState::Cause cause) {
    switch (cause) {
    case ListLoadState::Cause::NotLoaded:
        return " was not loaded";
    case ListLoadState::Cause::ReadInPart:
        return " was read only in part";
    }
    return " cannot be written over";
}

} // namespace

void ListLoadState::add(Cause cause) {
    m_causes |= bitOf(cause);
}

std::string ListLoadState::saveRefusal(const std::string& fileName) const {
    // The lowest bit is the cause that comes first.
    for (unsigned bit = 0; bit < 32; ++bit)
        if (m_causes & (uint32_t{1} << bit))
            return "File " + fileName + causeText(static_cast<Cause>(bit)) + ", so it is not overwritten";
    return {};
}

} // namespace dialdex
