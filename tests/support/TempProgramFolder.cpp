#include "support/TempProgramFolder.h"

#include <QFile>

#include <stdexcept>

TempProgramFolder::TempProgramFolder() = default;

QString TempProgramFolder::executablePath() const {
    return m_dir.filePath("dialdex");
}

QString TempProgramFolder::phoneListPath() const {
    return m_dir.filePath("dialdex.csv");
}

QString TempProgramFolder::settingsPath() const {
    return m_dir.filePath("dialdex.INI");
}

void TempProgramFolder::writeFile(const QString& name, const std::string& bytes) const {
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write test file " + name.toStdString());
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string TempProgramFolder::readFile(const QString& name) const {
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

bool TempProgramFolder::exists(const QString& name) const {
    return QFile::exists(m_dir.filePath(name));
}
