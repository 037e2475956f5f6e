#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A fresh folder that plays the folder beside the executable: tests put the .csv and .INI there. It goes, with
// everything in it, when the object does.
class TempProgramFolder {
public:
    // In the system's temporary folder, or in base when one is given. Throws std::runtime_error when no folder can
    // be made.
    explicit TempProgramFolder(const std::string& base = {});
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    const std::string& path() const { return m_path; }
    // The path of name inside the folder; name may hold subfolders ("lists/phones.csv").
    std::string filePath(const std::string& name) const;
    // The executable path the program is told it runs from.
    std::string executablePath() const;
    std::string phoneListPath() const;
    std::string settingsPath() const;
    void writeFile(const std::string& name, const std::string& bytes) const;
    // The file's bytes, or nothing when it cannot be read.
    std::string readFile(const std::string& name) const;
    bool exists(const std::string& name) const;
    bool makeFolder(const std::string& name) const;
    // Every name in the folder, or in one of its subfolders, hidden ones included, sorted.
    std::vector<std::string> entries(const std::string& subfolder = {}) const;

private:
    std::string m_path;
};

} // namespace testsupport
