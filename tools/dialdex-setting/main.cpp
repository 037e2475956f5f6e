// dialdex-setting: sets keys of a settings file (dialdex.INI) and keeps every other line of it, comments and
// unknown keys included, the way Dialdex itself writes the file. A missing file is created, and the folders above
// it, as Dialdex makes them.
//
//     dialdex-setting FILE Section/Key=Value...
#include "core/IniFile.h"
#include "core/ProgramFiles.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

struct Setting {
    std::string section;
    std::string key;
    std::string value;
};

bool parse(const std::string& argument, Setting& setting) {
    const size_t slash = argument.find('/');
    const size_t equals = argument.find('=', slash == std::string::npos ? 0 : slash);
    if (slash == std::string::npos || slash == 0 || equals == std::string::npos || equals == slash + 1)
        return false;
    setting = {argument.substr(0, slash), argument.substr(slash + 1, equals - slash - 1), argument.substr(equals + 1)};
    return true;
}

void usage(std::FILE* out) {
    std::fputs("usage: dialdex-setting FILE Section/Key=Value...\n"
               "Sets each key in its section of the settings file FILE and keeps the rest of the file.\n"
               "Example: dialdex-setting ~/.config/dialdex/dialdex.INI Ports/COM1=/tmp/dialdex-modem "
               "Modem/Enabled=1\n",
               out);
}

int usageError() {
    usage(stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        usage(stdout);
        return 0;
    }
    if (argc < 3)
        return usageError();
    std::vector<Setting> settings;
    for (int i = 2; i < argc; ++i) {
        Setting setting;
        if (!parse(argv[i], setting)) {
            std::fprintf(stderr, "dialdex-setting: not Section/Key=Value: %s\n", argv[i]);
            return usageError();
        }
        settings.push_back(setting);
    }
    try {
        dialdex::createFoldersFor(argv[1]);
        // One pass: every key reaches the file in one replace, or none does.
        dialdex::IniFile ini(argv[1], dialdex::IniFile::Mode::Pass);
        for (const Setting& setting : settings)
            ini.WriteString(setting.section, setting.key, setting.value);
        const dialdex::ReplaceReport replaced = ini.UpdateFile();
        if (!replaced.notKept.empty())
            std::fprintf(stderr, "dialdex-setting: %s\n", dialdex::notKeptWarning(argv[1], replaced).c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "dialdex-setting: %s\n", error.what());
        return 1;
    }
    return 0;
}
