#pragma once

#include "support/core/TempProgramFolder.h"

#include <QString>

#include <string>
#include <vector>

// The permission bits of a file or folder, -1 when there is none.
int fileModeOf(const QString& path);

// A fresh folder for a widget or window test, gone with everything in it when the object goes: it plays the folder
// beside the executable (tests put the .csv and .INI there), or holds whatever else a test makes (device links,
// a home). The core tests' testsupport::TempProgramFolder, with the paths as QString.
class ScratchFolder {
public:
    // Construction throws when no folder can be made.
    bool isValid() const { return !m_folder.path().empty(); }
    QString path() const { return QString::fromStdString(m_folder.path()); }
    // The executable path the program is told it runs from.
    QString executablePath() const { return QString::fromStdString(m_folder.executablePath()); }
    QString phoneListPath() const { return QString::fromStdString(m_folder.phoneListPath()); }
    QString settingsPath() const { return QString::fromStdString(m_folder.settingsPath()); }
    void writeFile(const QString& name, const std::string& bytes) const {
        m_folder.writeFile(name.toStdString(), bytes);
    }
    std::string readFile(const QString& name) const { return m_folder.readFile(name.toStdString()); }
    bool exists(const QString& name) const { return m_folder.exists(name.toStdString()); }
    bool makeFolder(const QString& name) const { return m_folder.makeFolder(name.toStdString()); }
    // A path in the folder for a link to a device. Lock files go by a device's base name and the window tests share
    // the machine's lock folder, so each link takes the folder's own unique name: two tests side by side never
    // see each other's lock as "in use".
    QString deviceLinkPath() const {
        const QString folder = path();
        return folder + "/modem." + folder.mid(folder.lastIndexOf('/') + 1);
    }
    // Every name in the folder (or a folder in it), hidden ones included, sorted.
    std::vector<std::string> entries(const QString& subfolder = {}) const {
        return m_folder.entries(subfolder.toStdString());
    }

private:
    testsupport::TempProgramFolder m_folder;
};
