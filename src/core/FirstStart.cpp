#include "core/FirstStart.h"

#include "core/AtomicFile.h"
#include "core/CsvFile.h"
#include "core/FileReading.h"

#include <cerrno>

#include <sys/stat.h>

namespace dialdex {

namespace {

bool isAbsent(const std::string& fileName) {
    struct stat info {};
    return ::lstat(fileName.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

} // namespace

bool copyExampleForFirstStart(const ProgramFileNames& files) {
    if (!files.inUserFolders || files.exampleList.empty())
        return false;
    if (!isAbsent(files.phoneList) || !isAbsent(files.settings))
        return false;
    std::string example;
    if (readRegularFile(files.exampleList, MaxListFileSize, example).status != FileReadResult::Status::Read)
        return false;
    createFoldersFor(files.phoneList);
    replaceFile(files.phoneList, example);
    return true;
}

} // namespace dialdex
