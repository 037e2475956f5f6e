#include "support/DeviceOpenings.h"

#include <sys/inotify.h>
#include <unistd.h>

DeviceOpenings::DeviceOpenings(const QString& path) {
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0)
        m_watch = ::inotify_add_watch(m_fd, path.toLocal8Bit().constData(), IN_OPEN | IN_CLOSE);
}

DeviceOpenings::~DeviceOpenings() {
    if (m_fd >= 0)
        ::close(m_fd);
}

QStringList DeviceOpenings::take() {
    QStringList events;
    if (m_fd < 0)
        return events;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & IN_OPEN)
                events << QStringLiteral("open");
            if (event->mask & IN_CLOSE)
                events << QStringLiteral("close");
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return events;
}
