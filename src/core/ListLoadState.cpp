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
    case ListLoadState::Cause::ChangedOnDisk:
        break;
    }
    return " cannot be written over";
}

// A cause that keeps a save from writing at all, rather than asking first.
bool refuses(ListLoadState::Cause cause) {
    return cause != ListLoadState::Cause::ChangedOnDisk;
}

} // namespace

void ListLoadState::add(Cause cause) {
    m_causes |= bitOf(cause);
}

void ListLoadState::remove(Cause cause) {
    m_causes &= ~bitOf(cause);
}

bool ListLoadState::holds(Cause cause) const {
    return (m_causes & bitOf(cause)) != 0;
}

std::string ListLoadState::saveRefusal(const std::string& fileName) const {
    // The lowest bit is the cause that comes first.
    for (unsigned bit = 0; bit < 32; ++bit) {
        const auto cause = static_cast<Cause>(bit);
        if ((m_causes & (uint32_t{1} << bit)) && refuses(cause))
            return "File " + fileName + causeText(cause) + ", so it is not overwritten";
    }
    return {};
}

std::string ListLoadState::saveQuestion(const std::string& fileName) const {
    if (!saveRefusal(fileName).empty() || !holds(Cause::ChangedOnDisk))
        return {};
    return fileName + " was changed by another program since it was loaded. Overwrite it, or cancel the save?";
}

} // namespace dialdex
