#pragma once

#include <QString>
#include <QStringList>

// Watches a device file (through inotify) for opens and closes, so a test can tell a port opened and closed
// around every line from one opening for all of them. Only opens made after the watch starts are seen.
class DeviceOpenings {
public:
    explicit DeviceOpenings(const QString& path);
    ~DeviceOpenings();
    DeviceOpenings(const DeviceOpenings&) = delete;
    DeviceOpenings& operator=(const DeviceOpenings&) = delete;

    bool isValid() const { return m_watch >= 0; }
    // "open" and "close", oldest first, for what happened since the last call.
    QStringList take();

private:
    int m_fd = -1;
    int m_watch = -1;
};
