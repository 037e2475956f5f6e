#pragma once

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Tells when a file may have changed on disk: written in place, replaced by a rename (which leaves a watch on the old
// file behind, so its folder is watched too), removed or made anew. A burst of events is told once, when it has
// settled, so that the file is looked at after its writer is done and nothing waits on the way. Whether it really
// changed is for the listener to find out: a folder also changes for the other files in it, and the program's own
// saves are seen as well.
class FileChangeWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr int SettleMs = 200;
    // A folder that never settles (a synced folder busy with other files) is still looked at this often.
    static constexpr int MostWaitMs = 2000;

    explicit FileChangeWatcher(const QString& fileName, QObject* parent = nullptr);

    // Tells changed once more after the settling time, for a listener that could not look at the file just now.
    void tellAgainLater() { m_settle.start(); }

signals:
    void changed();

private:
    // The file's watch goes with the file that was replaced or removed; the one now under its name takes it again.
    void watchAgain();

    QString m_fileName;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    // Since the first event the settling time has not yet told of.
    QElapsedTimer m_burst;
};
