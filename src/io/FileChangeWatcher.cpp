#include "io/FileChangeWatcher.h"

#include <QFileInfo>

FileChangeWatcher::FileChangeWatcher(const QString& fileName, QObject* parent) : QObject(parent), m_fileName(fileName) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        watchAgain();
        emit changed();
    });
    const auto restart = [this] {
        if (!m_settle.isActive())
            m_burst.start();
        if (m_burst.elapsed() < MostWaitMs)
            m_settle.start();
    };
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, restart);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, restart);
    watchAgain();
}

void FileChangeWatcher::watchAgain() {
    // A watch stays on the file it was set on, which may since have been replaced by a rename while another program
    // still holds it open: it is set again on the file now under the name.
    if (m_watcher.files().contains(m_fileName))
        m_watcher.removePath(m_fileName);
    QStringList paths{m_fileName, QFileInfo(m_fileName).absolutePath()};
    // A list kept elsewhere behind a link is replaced in the folder it really lies in.
    const QString target = QFileInfo(m_fileName).canonicalFilePath();
    if (!target.isEmpty())
        paths << QFileInfo(target).absolutePath();
    for (const QString& path : paths)
        if (QFileInfo::exists(path) && !m_watcher.files().contains(path) && !m_watcher.directories().contains(path))
            m_watcher.addPath(path);
}
