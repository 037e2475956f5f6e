#pragma once

#include <string>

namespace dialdex {

// The folder where the program's starts find each other. Only a folder of this user's alone (owned by the user,
// mode 0700, no link) will do: whoever else can write it could take the socket's name or put one of their own
// there, and the program would then run twice on one list.
struct RuntimeFolder {
    // Empty when none could be had.
    std::string path;
    // For the user, once: why the usual folder was not used and what is used instead; empty when nothing is to
    // be said.
    std::string note;
};

// What the choice depends on.
struct RuntimePlaces {
    // $XDG_RUNTIME_DIR.
    std::string xdgRuntimeDir;
    // $TMPDIR, else /tmp: the usual folder without $XDG_RUNTIME_DIR is <tempFolder>/runtime-<user>, as Qt has it.
    std::string tempFolder;
    std::string userName;
    // A folder of the user's own where a private folder's name is kept for later starts, one name for each machine
    // ($XDG_CACHE_HOME/dialdex or ~/.cache/dialdex); empty when the user has no home folder.
    std::string keepFolder;
    std::string hostName;
};

// $XDG_RUNTIME_DIR when it is the user's alone; else the private folder an earlier start made, while it is there;
// else the usual folder, made when it is missing; else, when someone else has the usual one (or it is open to
// others), a new private folder (mkdtemp, <usual>-XXXXXX), whose name is kept in keepFolder under a lock so that
// the starts after this one, and any start at the same time, find the same one.
RuntimeFolder runtimeFolder(const RuntimePlaces& places);

// The places of this process, from its environment.
RuntimePlaces runtimePlaces();

} // namespace dialdex
