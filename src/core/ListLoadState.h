#pragma once

#include "core/DialdexError.h"

#include <cstdint>
#include <string>

namespace dialdex {

// What is known of the list file, as far as a save is concerned: the one guard every save asks first. A save writes
// over the file only when the table holds all of it, and asks first when another program has changed it since it
// was read or written. Every cause found is kept; when more than one holds, the first in the order of Cause is the
// one a save tells. A list file that was not there at all is no cause: the first save creates it.
class ListLoadState {
public:
    enum class Cause : uint8_t {
        // The file is there but was refused, or could not be read at all: the table holds none of it.
        NotLoaded,
        // Only its first rows were read: a read error, or a Ctrl-Z with more text after it, ended the load.
        ReadInPart,
        // Another program has changed the file since the program last read or wrote it: a save asks before it
        // writes over that change.
        ChangedOnDisk,
    };

    void add(Cause cause);
    // A cause that no longer holds: the changed file has been written over at the user's word, or read again.
    void remove(Cause cause);
    bool holds(Cause cause) const;
    // Whether a save may write over the file without a word.
    bool allowsSave() const { return m_causes == 0; }
    // The message of a refused save, naming the file and why ("File <name> was not loaded, so it is not
    // overwritten"); empty when a save may go ahead, perhaps after saveQuestion.
    std::string saveRefusal(const std::string& fileName) const;
    // What a save asks before it writes over the file ("<name> was changed by another program since it was loaded.
    // Overwrite it, or cancel the save?"); empty when it need not ask.
    std::string saveQuestion(const std::string& fileName) const;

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
