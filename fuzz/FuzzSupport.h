#pragma once

#include "core/FileReading.h"
#include "core/IniFilePlus.h"
#include "core/IniKeys.h"
#include "core/IntegerRule.h"
#include "core/SettingsTable.h"
#include "core/ShortText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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

// What the start-up reads from the settings file: every setting of the table, in the order the start reads them
// (values indexed by SettingId), and the keys it noted.
struct SettingsRead {
    std::vector<dialdex::SettingValue> values;
    dialdex::IniKeys keys;

    const dialdex::FontValue& font() const {
        return std::get<dialdex::FontValue>(values[static_cast<size_t>(dialdex::SettingId::GridFont)]);
    }
};

inline SettingsRead readSettings(const std::string& path) {
    SettingsRead read;
    for (const dialdex::Setting& s : dialdex::SettingsTable)
        read.values.push_back(dialdex::defaultValue(s));
    dialdex::TIniFilePlus ini(path, dialdex::IniFile::Mode::Pass);
    ini.recordReadsIn(read.keys);
    for (const dialdex::SettingRead step : {dialdex::SettingRead::BeforeLoad, dialdex::SettingRead::AfterLoad})
        for (const dialdex::Setting& s : dialdex::SettingsTable)
            if (s.read == step) {
                dialdex::SettingValue& value = read.values[static_cast<size_t>(s.id)];
                value = dialdex::readSetting(ini, s, value, 96);
            }
    return read;
}

} // namespace fuzzsupport
