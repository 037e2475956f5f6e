// Any file contents: reads never fail, a written key reads back as written, and no other key changes.
#include "core/DialdexError.h"
#include "core/IniFile.h"
#include "core/ShortText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace dialdex;

namespace {

struct Key {
    const char* section;
    const char* key;
};

const Key keys[] = {
    {"Window", "Top"}, {"Window", "Font"}, {"Modem", "Column"}, {"Modem", "Init"},
    {"Modem", "Com"},  {"Sort", "Column"}, {"Sort", "On"},      {"Ports", "COM1"},
};
constexpr size_t keyCount = sizeof keys / sizeof keys[0];

const std::string& settingsPath() {
    static const std::string path = [] {
        std::random_device random;
        return (std::filesystem::temp_directory_path() / ("fuzz_IniFile." + std::to_string(random()) + ".INI"))
            .string();
    }();
    return path;
}

void put(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

std::string get(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        std::abort();
    std::string content;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, got);
    std::fclose(file);
    return content;
}

std::vector<std::string> readAll(const IniFile& ini) {
    std::vector<std::string> values;
    for (const Key& k : keys)
        values.push_back(ini.ReadString(k.section, k.key, "\x01missing"));
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = settingsPath();
    put(path, data, size);
    IniFile ini(path);
    const std::vector<std::string> before = readAll(ini);
    for (const std::string& value : before)
        if (value.size() > MaxTextLength)
            std::abort();

    // The key and the value to write come from the input too, so that the fuzzer steers both.
    const size_t target = size > 0 ? data[0] % keyCount : 0;
    const size_t valueLength = size > 1 ? data[1] % 40 : 0;
    const std::string value(reinterpret_cast<const char*>(data) + (size - std::min(size, valueLength)),
                            std::min(size, valueLength));
    std::string expected = value.substr(0, value.find_first_of("\r\n"));
    try {
        ini.WriteString(keys[target].section, keys[target].key, value);
    } catch (const DialdexError&) {
        std::abort();
    }

    std::vector<std::string> after = readAll(IniFile(path));
    if (after[target] != expected)
        std::abort();
    after[target] = before[target];
    if (after != before)
        std::abort();

    // Writing what is already there changes nothing.
    const std::string written = get(path);
    ini.WriteString(keys[target].section, keys[target].key, value);
    if (get(path) != written)
        std::abort();

    std::filesystem::remove(path);
    return 0;
}
