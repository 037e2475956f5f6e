#include "support/core/TempProgramFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// Tests lock folders to see writes refused; a test that fails halfway may leave one locked, so every folder is
// opened up again before the removal goes inside.
void unlockFolders(const fs::path& folder) {
    std::error_code error;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (std::error_code kind; !it->is_symlink(kind) && it->is_directory(kind))
            unlockFolders(it->path());
}

} // namespace

TempProgramFolder::TempProgramFolder(const std::string& in) {
    std::error_code error;
    fs::path base = in.empty() ? fs::temp_directory_path(error) : fs::path(in);
    if (error)
        base = "/tmp";
    std::string pattern = (base / "dialdex-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a test folder in " + base.string() + ": " + std::strerror(errno));
    m_path = pattern;
}

TempProgramFolder::~TempProgramFolder() {
    unlockFolders(m_path);
    std::error_code error;
    fs::remove_all(m_path, error);
}

std::string TempProgramFolder::filePath(const std::string& name) const {
    return m_path + "/" + name;
}

std::string TempProgramFolder::executablePath() const {
    return filePath("dialdex");
}

std::string TempProgramFolder::phoneListPath() const {
    return filePath("dialdex.csv");
}

std::string TempProgramFolder::settingsPath() const {
    return filePath("dialdex.INI");
}

void TempProgramFolder::writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream file(filePath(name), std::ios::binary | std::ios::trunc);
    if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw std::runtime_error("cannot write test file " + name);
}

std::string TempProgramFolder::readFile(const std::string& name) const {
    std::ifstream file(filePath(name), std::ios::binary);
    if (!file)
        return {};
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool TempProgramFolder::exists(const std::string& name) const {
    std::error_code error;
    return fs::exists(filePath(name), error);
}

bool TempProgramFolder::makeFolder(const std::string& name) const {
    std::error_code error;
    return fs::create_directory(filePath(name), error);
}

std::vector<std::string> TempProgramFolder::entries(const std::string& subfolder) const {
    std::vector<std::string> names;
    std::error_code error;
    const std::string folder = subfolder.empty() ? m_path : filePath(subfolder);
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testsupport
