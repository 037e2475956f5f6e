#pragma once

#include <QString>
#include <QTemporaryDir>

#include <string>

// A fresh folder that plays the folder beside the executable: tests put the .csv and .INI there.
class TempProgramFolder {
public:
    TempProgramFolder();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    // The executable path the program is told it runs from.
    QString executablePath() const;
    QString phoneListPath() const;
    QString settingsPath() const;
    void writeFile(const QString& name, const std::string& bytes) const;
    std::string readFile(const QString& name) const;
    bool exists(const QString& name) const;

private:
    QTemporaryDir m_dir;
};
