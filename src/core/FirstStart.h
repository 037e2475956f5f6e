#pragma once

#include "core/ProgramFiles.h"

namespace dialdex {

// A user's first start of an installed program: neither the list nor the settings file is in the user's folders yet
// (a dangling link or an unreadable folder counts as there). The example list the program ships is then copied
// where the list goes, its folders made first, so the start loads it. Returns whether it was copied: not for a
// program that is not installed, which reports its list missing as always, nor when the example cannot be read.
// Throws WriteError naming the list when the copy cannot be written.
bool copyExampleForFirstStart(const ProgramFileNames& files);

} // namespace dialdex
