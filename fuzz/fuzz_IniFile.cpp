// Any settings file, any section and key names and values of any length, in both ways of writing (at once, and a
// pass written at its end): reads never fail, a written key reads back as written, no other key changes, writing
// what is there changes nothing (and so is refused nowhere), and a write that would change a file that cannot be
// written (a read-only file, a missing folder, a full disk) raises the error naming the file and leaves the file as
// it was.
//
// Input: a byte choosing the key, the way of writing and the fault; a byte each for the lengths of the section and
// key names; two bytes for the length of the value; the names and the value; then the file.
#include "FuzzSupport.h"

#include "core/DialdexError.h"
#include "core/FileReading.h"
#include "core/IniFile.h"
#include "core/IniKeys.h"
#include "core/WriteError.h"

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace dialdex;
using fuzzsupport::check;

namespace {

struct Key {
    std::string section;
    std::string key;
};

const Key ProgramKeys[] = {
    {"Window", "Top"}, {"Window", "Font"}, {"Modem", "Column"}, {"Modem", "Init"},
    {"Modem", "Com"},  {"Sort", "Column"}, {"Sort", "On"},      {"Ports", "COM1"},
};

enum class Fault { None, ReadOnlyFile, MissingFolder, FullDisk };

std::string contentOf(const std::string& path) {
    std::string content;
    readRegularFile(path, int64_t(1) << 30, content);
    return content;
}

std::vector<std::string> readAll(const IniFile& ini, const Key& extra) {
    std::vector<std::string> values;
    for (const Key& k : ProgramKeys)
        values.push_back(ini.ReadString(k.section, k.key, "\x01missing"));
    values.push_back(ini.ReadString(extra.section, extra.key, "\x01missing"));
    return values;
}

// A name the file can hold as it is: written and read back, it names the same key.
bool plainName(std::string_view name) {
    const std::string_view trimmed = name.substr(0, IniFile::MaxNameLength);
    if (trimmed.find_first_not_of(" \t") == std::string_view::npos)
        return false;
    if (trimmed.find_first_of("[]=\r\n") != std::string_view::npos)
        return false;
    return trimmed.find_first_not_of(" \t") != trimmed.find(';');
}

// A name as the file compares it: cut to its longest, blanks around it dropped.
std::string_view cleaned(std::string_view name) {
    name = name.substr(0, IniFile::MaxNameLength);
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return name.substr(first, name.find_last_not_of(" \t") - first + 1);
}

// Lets the next file grow to 64 bytes only, the way a disk that is nearly full would.
class SizeLimit {
public:
    explicit SizeLimit(bool on) : m_on(on) {
        if (!m_on)
            return;
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~SizeLimit() {
        if (m_on)
            setrlimit(RLIMIT_FSIZE, &m_old);
    }

private:
    bool m_on;
    rlimit m_old{};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5)
        return 0;
    const uint8_t choice = data[0];
    size_t at = 5;
    const auto take = [&](size_t length) {
        const std::string piece(reinterpret_cast<const char*>(data) + std::min(at, size),
                                std::min(length, size - std::min(at, size)));
        at += piece.size();
        return piece;
    };
    const std::string sectionName = take(data[1]);
    const std::string keyName = take(data[2]);
    const std::string value = take(static_cast<size_t>(data[3] | (data[4] << 8)));
    const std::string file = take(size);

    // Half the time one of the program's own keys, else the names from the input.
    const Key target = (choice & 8) ? Key{sectionName, keyName} : ProgramKeys[choice % 8];
    const bool pass = choice & 16;
    const Fault fault = static_cast<Fault>((choice >> 5) % 4);

    const std::string& folder = fuzzsupport::scratchPath("fuzz_IniFile");
    std::filesystem::create_directories(folder);
    const std::string path = fault == Fault::MissingFolder ? folder + "/missing/dialdex.INI" : folder + "/dialdex.INI";
    if (fault != Fault::MissingFolder)
        fuzzsupport::writeFile(path, file);
    if (fault == Fault::ReadOnlyFile)
        chmod(path.c_str(), 0444);

    // The same write on a twin that can be written tells whether it changes anything: only a write that would
    // change the file must be refused where the file cannot be written.
    const std::string twin = folder + "/twin.INI";
    if (fault != Fault::MissingFolder)
        fuzzsupport::writeFile(twin, file);
    {
        IniFile ini(twin, pass ? IniFile::Mode::Pass : IniFile::Mode::Direct);
        ini.WriteString(target.section, target.key, value);
        ini.UpdateFile();
    }
    const bool changes = fault == Fault::MissingFolder ? std::filesystem::exists(twin) : contentOf(twin) != file;
    std::filesystem::remove(twin);

    const IniFile reader(path);
    const std::vector<std::string> before = readAll(reader, target);
    for (const std::string& v : before)
        check(v.size() <= MaxTextLength);

    bool refused = false;
    {
        const SizeLimit limit(fault == Fault::FullDisk && file.size() + value.size() > 64);
        try {
            IniFile ini(path, pass ? IniFile::Mode::Pass : IniFile::Mode::Direct);
            ini.WriteString(target.section, target.key, value);
            ini.UpdateFile();
        } catch (const WriteError& e) {
            check(e.what() == "Unable to write to " + path);
            refused = true;
        } catch (...) {
            check(false);
        }
    }
    if (fault == Fault::None || !changes)
        check(!refused);
    if ((fault == Fault::ReadOnlyFile || fault == Fault::MissingFolder) && changes)
        check(refused);
    if (refused) {
        // The file is as it was, and nothing is left beside it.
        check(fault == Fault::MissingFolder || contentOf(path) == file);
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            check(entry.path().filename() == "dialdex.INI");
    } else if (plainName(target.section) && plainName(target.key)) {
        std::vector<std::string> after = readAll(IniFile(path), target);
        check(after.back() == value.substr(0, value.find_first_of("\r\n")).substr(0, MaxTextLength));
        // Every other key reads as before, unless it is the same key under another spelling.
        IniKeys written;
        written.add(cleaned(target.section), cleaned(target.key));
        for (size_t i = 0; i + 1 < after.size(); ++i)
            check(after[i] == before[i] || written.contains(ProgramKeys[i].section, ProgramKeys[i].key));
        // Writing what is already there changes nothing.
        const std::string content = contentOf(path);
        IniFile again(path, pass ? IniFile::Mode::Pass : IniFile::Mode::Direct);
        again.WriteString(target.section, target.key, value);
        again.UpdateFile();
        check(contentOf(path) == content);
    }

    chmod(path.c_str(), 0644);
    std::filesystem::remove_all(folder);
    return 0;
}
