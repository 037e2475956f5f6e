#pragma once

#include "core/FileReading.h"
#include "core/IniFilePlus.h"
#include "core/IniKeys.h"
#include "core/IntegerRule.h"
#include "core/PortDevices.h"
#include "core/ShortText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DIALDEX_ADDRESS_SANITIZER 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define DIALDEX_ADDRESS_SANITIZER 1
#endif

// Helpers shared by the fuzz targets: checks that stop at once, scratch files, and the settings read pass.
namespace fuzzsupport {

// How many times longer the program's work takes under AddressSanitizer and UndefinedBehaviorSanitizer (with
// libFuzzer's coverage counters) than in a release build: 2.7 to 7.5 times on lists of several megabytes of short
// cells, long cells and distinct tab names, so a bound in time is the program's own bound times 8.
#if DIALDEX_ADDRESS_SANITIZER
constexpr double SanitizerSlowdown = 8;
#else
constexpr double SanitizerSlowdown = 1;
#endif

inline void check(bool holds) {
    if (!holds)
        std::abort();
}

// Like check, but says what was measured, so that a replayed input shows by how much it went over.
inline void checkBound(const char* what, double measured, double bound) {
    if (measured <= bound)
        return;
    std::fprintf(stderr, "over the bound: %.3f %s, at most %.3f\n", measured, what, bound);
    std::abort();
}

// A file of this process's own in the temporary folder, named once per target.
inline const std::string& scratchPath(const char* name) {
    static const std::string path = [name] {
        std::random_device random;
        return (std::filesystem::temp_directory_path() / (std::string(name) + "." + std::to_string(random()))).string();
    }();
    return path;
}

inline void writeFile(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    check(file != nullptr);
    check(bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    std::fclose(file);
}

// What the start-up reads from the settings file, key by key in the program's order.
struct SettingsRead {
    dialdex::FontValue font = dialdex::DesignedGridFont;
    std::string phoneColumn;
    int16_t window[4] = {};
    int16_t com = 0, baud = 0, sortColumn = 0;
    std::string texts[5];
    bool startInit = false, enabled = false, sortOn = false, sortDown = false;
    std::string ports[4];
    dialdex::IniKeys keys;
};

inline SettingsRead readSettings(const std::string& path) {
    using dialdex::low16;
    SettingsRead read;
    dialdex::TIniFilePlus ini(path, dialdex::IniFile::Mode::Pass);
    ini.RecordReadsIn(read.keys);
    read.font = ini.ReadFont("Window", "Font", read.font, 96);
    read.phoneColumn = ini.ReadString("Modem", "Column", "Phone");
    const char* const windowKeys[4] = {"Top", "Left", "Width", "Height"};
    const int32_t windowDefaults[4] = {0, 0, 400, 200};
    for (int i = 0; i < 4; ++i)
        read.window[i] = low16(ini.ReadInteger("Window", windowKeys[i], windowDefaults[i]));
    read.com = low16(ini.ReadInteger("Modem", "Com", 0));
    read.baud = low16(ini.ReadInteger("Modem", "Baud", 0));
    const char* const textKeys[5] = {"Init", "Start", "End", "CommandMode", "Prefix"};
    const char* const textDefaults[5] = {"C0", "DT", "H0", ";", ""};
    for (int i = 0; i < 5; ++i)
        read.texts[i] = ini.ReadString("Modem", textKeys[i], textDefaults[i]);
    read.startInit = ini.ReadBool("Modem", "StartInit", true);
    read.enabled = ini.ReadBool("Modem", "Enabled", false);
    read.sortOn = ini.ReadBool("Sort", "On", false);
    read.sortDown = ini.ReadBool("Sort", "Down", true);
    read.sortColumn = low16(ini.ReadInteger("Sort", "Column", 0));
    for (size_t i = 0; i < 4; ++i)
        read.ports[i] = ini.ReadString("Ports", dialdex::PortKeys[i], dialdex::DefaultPortDevices[i]);
    return read;
}

} // namespace fuzzsupport
