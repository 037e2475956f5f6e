#pragma once

#include <string>
#include <string_view>

namespace dialdex {

// The path of a file kept beside the program: the executable's path with its extension replaced by the given
// one (which includes its dot, e.g. ".csv" or ".INI"), or the extension appended when the file name has none.
// Only the last path component can carry an extension, and a dot that begins a file name (a hidden file) is
// part of the name. The path is never shortened.
std::string fileBesideExecutable(const std::string& executablePath, const std::string& extension);

// Where the user's own files go when the program's folder cannot take them: the values of XDG_DATA_HOME,
// XDG_CONFIG_HOME and the home folder.
struct UserFolders {
    std::string dataHome;
    std::string configHome;
    std::string home;
};

// The phone list and the settings file the program works on.
struct ProgramFileNames {
    std::string phoneList;
    std::string settings;
    // True when they are in the user's folders, which a save may have to create first.
    bool inUserFolders = false;
    // The example list an installed program ships (<prefix>/share/dialdex/examples/dialdex.csv), which a first start
    // in the user's folders begins with; empty for a program that is not installed.
    std::string exampleList;
};

// What the executable's folder tells about where the files may go.
struct ProgramFolder {
    bool writable = false;
    // The program is installed: it runs from <prefix>/bin beside a <prefix>/share/dialdex.
    bool installed = false;
};

// Beside the executable, named after it, when its folder is writable and the program is not installed (the build
// tree, a portable folder). Otherwise (a package, an install into a prefix, a folder that cannot take them) the
// list is dialdex/dialdex.csv in the data folder and the settings dialdex/dialdex.INI in the configuration
// folder; an XDG variable that is unset, empty or not an absolute path falls back to ~/.local/share and ~/.config.
// Without any home folder the files stay beside the executable.
ProgramFileNames programFileNames(const std::string& executablePath, const ProgramFolder& folder,
                                  const UserFolders& folders);

// The same for this process: the executable's folder is tested and the environment read.
ProgramFileNames programFileNames(const std::string& executablePath);

// The user's home folder: $HOME, else the one the system has for the user; empty when there is none.
std::string homeFolder();

// An XDG base folder: the variable's value when it is an absolute path, else the fallback under home
// ("/.cache"); empty when neither can be had.
std::string xdgBaseFolder(const std::string& value, const std::string& home, std::string_view fallback);

// Whether the executable lies in a folder named bin whose parent holds the folder share/dialdex, as a package and
// an install into any prefix (/usr, /usr/local, ~/.local) lay it out. Even root, who may write to /usr/bin, then
// keeps the files in the user's folders, where removing the package leaves none behind.
bool isInstalledProgram(const std::string& executablePath);

// The example list beside an installed program's shared files; empty when the program is not installed.
std::string installedExampleList(const std::string& executablePath);

// The folder part of a path: "." for a bare name, "/" for a file in the root.
std::string folderOf(const std::string& path);

// Whether the program may keep its files in the folder. A folder without any write permission counts as locked
// even for a user who could override that, as a read-only list file does.
bool folderIsWritable(const std::string& folder);

// Makes the missing folders above fileName, each readable by the user alone as XDG folders are meant to be. A
// failure is left to the write that follows, which names the file.
void createFoldersFor(const std::string& fileName);

} // namespace dialdex
