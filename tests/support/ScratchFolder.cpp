#include "support/ScratchFolder.h"

#include <sys/stat.h>

int fileModeOf(const QString& path) {
    struct stat info {};
    return ::stat(path.toLocal8Bit().constData(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}
