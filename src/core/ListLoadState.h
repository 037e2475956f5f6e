#pragma once

#include "core/DialdexError.h"

#include <cstdint>
#include <string>

namespace dialdex {

// What the start made of the list file, as far as a save is concerned: a save writes over the file only when the
// table holds all of it. Every cause found is kept; when more than one holds, the first in the order of Cause is
// the one a refused save tells. A list file that was not there at all is no cause: the first save creates it.
class ListLoadState {
public:
    enum class Cause : uint8_t {
        // The file is there but was refused, or could not be read at all: the table holds none of it.
        NotLoaded,
        // Only its first rows were read: a read error, or a Ctrl-Z with more text after it, ended the load.
        ReadInPart,
        // A file that changed on disk since it was read comes next.
    };

    void add(Cause cause);
    bool allowsSave() const { return m_causes == 0; }
    // The message of a refused save, naming the file and why ("File <name> was not loaded, so it is not
    // overwritten"); empty when a save may go ahead.
    std::string saveRefusal(const std::string& fileName) const;

private:
    uint32_t m_causes = 0;
};

// A list file that is there but not in the table whole. The message says why; cause() is what it means for a save.
class ListLoadError : public DialdexError {
public:
    ListLoadError(ListLoadState::Cause cause, const std::string& message) : DialdexError(message), m_cause(cause) {}
    ListLoadState::Cause cause() const { return m_cause; }

private:
    ListLoadState::Cause m_cause;
};

} // namespace dialdex
