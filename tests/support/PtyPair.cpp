#include "support/PtyPair.h"

#include "modemsim/SimulatedModem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

void makeRaw(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
}

} // namespace

// One short wait for input, then whatever can be read of at most max bytes.
QByteArray PtyPair::readSome(int max, int waitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (m_modem)
        answer(m_modem->due());
    pollfd pfd{m_master, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, waitMs);
    if (ready <= 0 || !(pfd.revents & POLLIN)) {
        if (ready > 0)
            ::usleep(static_cast<useconds_t>(waitMs) * 1000); // hang-up without data: do not spin
        return {};
    }
    QByteArray chunk(max, '\0');
    const ssize_t n = ::read(m_master, chunk.data(), static_cast<size_t>(max));
    chunk.resize(n > 0 ? static_cast<int>(n) : 0);
    if (m_modem && !chunk.isEmpty())
        answer(m_modem->receive(std::string_view(chunk.constData(), static_cast<size_t>(chunk.size()))));
    return chunk;
}

void PtyPair::answer(const std::string& reply) {
    size_t done = 0;
    while (done < reply.size()) {
        const ssize_t n = ::write(m_master, reply.data() + done, reply.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR)
            break;
    }
}

PtyPair::PtyPair(SlaveMode slaveMode) {
    char name[256] = {};
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return;
    // The line settings of a pseudo-terminal are the slave's, whichever end sets them.
    if (slaveMode == SlaveMode::Raw)
        makeRaw(slave);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    m_master = master;
    m_slave = slave;
    m_slavePath = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair() {
    closeMaster();
}

QByteArray PtyPair::read(int count, int timeoutMs) {
    QByteArray got;
    if (m_master < 0)
        return got;
    const QDeadlineTimer deadline(timeoutMs);
    while (got.size() < count) {
        got += readSome(count - static_cast<int>(got.size()), 5);
        if (deadline.hasExpired())
            break;
    }
    return got;
}

QByteArray PtyPair::readFor(int waitMs) {
    QByteArray got;
    if (m_master < 0)
        return got;
    const QDeadlineTimer deadline(waitMs);
    do {
        got += readSome(4096, static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, 5)));
    } while (!deadline.hasExpired());
    return got;
}

bool PtyPair::write(const QByteArray& bytes) {
    if (m_master < 0)
        return false;
    // The program may be slow to take bytes; give it the same time a read would.
    const QDeadlineTimer deadline(5000);
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if ((n < 0 && errno != EINTR && errno != EAGAIN) || deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        pollfd pfd{m_master, POLLOUT, 0};
        ::poll(&pfd, 1, 5);
    }
    return true;
}

termios PtyPair::lineSettings() const {
    termios tio{};
    if (m_slave >= 0)
        ::tcgetattr(m_slave, &tio);
    return tio;
}

bool PtyPair::setLineSettings(const termios& settings) {
    return m_slave >= 0 && ::tcsetattr(m_slave, TCSANOW, &settings) == 0;
}

void PtyPair::closeMaster() {
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = -1;
    m_slave = -1;
}

void PtyPair::stopOutput(bool stopped) {
    if (m_slave >= 0)
        ::tcflow(m_slave, stopped ? TCOOFF : TCOON);
}
