#pragma once

#include <cstdio>
#include <string>

namespace dialdex {

// A file's permission bits as people write them: "0664".
inline std::string octalMode(unsigned mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode & 07777);
    return text;
}

} // namespace dialdex
