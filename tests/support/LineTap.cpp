#include "support/LineTap.h"

#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

LineTap::LineTap(const QString& device) {
    m_device = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_device < 0)
        return;
    termios line{};
    if (::tcgetattr(m_device, &line) == 0) {
        ::cfmakeraw(&line);
        ::tcsetattr(m_device, TCSANOW, &line);
    }
    const int master = m_line.masterFd();
    m_programSide = new QSocketNotifier(master, QSocketNotifier::Read, this);
    connect(m_programSide, &QSocketNotifier::activated, this,
            [this, master] { pass(master, m_device, m_fromProgram); });
    m_modemSide = new QSocketNotifier(m_device, QSocketNotifier::Read, this);
    connect(m_modemSide, &QSocketNotifier::activated, this, [this, master] { pass(m_device, master, m_fromModem); });
}

LineTap::~LineTap() {
    delete m_programSide;
    delete m_modemSide;
    if (m_device >= 0)
        ::close(m_device);
}

void LineTap::clear() {
    m_fromProgram.clear();
    m_fromModem.clear();
}

void LineTap::pass(int from, int to, QByteArray& record) {
    char buffer[4096];
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n <= 0) {
        // A hung-up end reads as ready for ever; give the loop a rest rather than spin.
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            ::usleep(5000);
        return;
    }
    record.append(buffer, static_cast<int>(n));
    for (ssize_t done = 0; done < n;) {
        const ssize_t w = ::write(to, buffer + done, static_cast<size_t>(n - done));
        if (w > 0) {
            done += w;
        } else if (errno == EAGAIN) {
            pollfd pfd{to, POLLOUT, 0};
            if (::poll(&pfd, 1, 1000) <= 0)
                break; // nobody takes them: lost, as on a real line
        } else if (errno != EINTR) {
            break;
        }
    }
}
