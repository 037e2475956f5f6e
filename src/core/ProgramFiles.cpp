#include "core/ProgramFiles.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dialdex {

namespace {

// Backslash and colon still end a name so that a path in the old drive-letter form keeps its folders.
constexpr std::string_view nameStops = ":\\/";

// The files in the user's folders have the program's name whatever the executable is called.
constexpr std::string_view UserFileStem = "/dialdex/dialdex";

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

std::string homeFolder() {
    const std::string home = variable("HOME");
    if (!home.empty())
        return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// An XDG variable counts only when it holds an absolute path.
std::string xdgBaseFolder(const std::string& value, const std::string& home, std::string_view fallback) {
    if (!value.empty() && value.front() == '/')
        return value;
    return home.empty() ? std::string() : home + std::string(fallback);
}

namespace {

// <prefix>/share/dialdex for a program in <prefix>/bin, whether or not it is there; empty elsewhere.
std::string sharedFolderOf(const std::string& executablePath) {
    const std::string bin = folderOf(executablePath);
    const size_t slash = bin.rfind('/');
    if (slash == std::string::npos || bin.compare(slash + 1, std::string::npos, "bin") != 0)
        return "";
    return bin.substr(0, slash) + "/share/dialdex";
}

} // namespace

std::string fileBesideExecutable(const std::string& executablePath, const std::string& extension) {
    const size_t found = executablePath.find_last_of(".:\\/");
    if (found == std::string::npos || executablePath[found] != '.')
        return executablePath + extension;
    const bool dotStartsName = found == 0 || nameStops.find(executablePath[found - 1]) != std::string_view::npos;
    if (dotStartsName)
        return executablePath + extension;
    return executablePath.substr(0, found) + extension;
}

ProgramFileNames programFileNames(const std::string& executablePath, const ProgramFolder& folder,
                                  const UserFolders& folders) {
    const ProgramFileNames beside{
        fileBesideExecutable(executablePath, ".csv"), fileBesideExecutable(executablePath, ".INI"), false, {}};
    if (folder.writable && !folder.installed)
        return beside;
    const std::string data = xdgBaseFolder(folders.dataHome, folders.home, "/.local/share");
    const std::string config = xdgBaseFolder(folders.configHome, folders.home, "/.config");
    if (data.empty() || config.empty())
        return beside;
    return {data + std::string(UserFileStem) + ".csv", config + std::string(UserFileStem) + ".INI", true, {}};
}

ProgramFileNames programFileNames(const std::string& executablePath) {
    const UserFolders folders{variable("XDG_DATA_HOME"), variable("XDG_CONFIG_HOME"), homeFolder()};
    const ProgramFolder folder{folderIsWritable(folderOf(executablePath)), isInstalledProgram(executablePath)};
    ProgramFileNames names = programFileNames(executablePath, folder, folders);
    if (names.inUserFolders)
        names.exampleList = installedExampleList(executablePath);
    return names;
}

bool isInstalledProgram(const std::string& executablePath) {
    const std::string shared = sharedFolderOf(executablePath);
    struct stat info {};
    return !shared.empty() && ::stat(shared.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string installedExampleList(const std::string& executablePath) {
    return isInstalledProgram(executablePath) ? sharedFolderOf(executablePath) + "/examples/dialdex.csv" : "";
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool folderIsWritable(const std::string& folder) {
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(folder.c_str(), W_OK) == 0;
}

void createFoldersFor(const std::string& fileName) {
    const std::string folder = folderOf(fileName);
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return;
        if (end == std::string::npos)
            return;
    }
}

} // namespace dialdex
