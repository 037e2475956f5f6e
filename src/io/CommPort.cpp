#include "io/CommPort.h"

#include "core/DeviceLock.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace dialdex {

namespace {

// How long ClosePort waits for queued bytes beyond the time they need on the line: enough for a modem that is a
// little slow to raise CTS, short enough that one that never does cannot freeze the window.
constexpr qint64 CloseGraceMs = 1000;

// How often an open port with a full receive queue, which takes nothing from the device meanwhile, looks whether
// the device has vanished.
constexpr int HangUpWatchMs = 100;

// The termios speed for a rate in bit/s: the classic component's rates, the ones without a termios speed taken to
// the next lower one every driver offers; none for any other.
std::optional<speed_t> termiosSpeed(int bitsPerSecond) {
    switch (bitsPerSecond) {
    case 110:
        return B110;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 14400:
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 56000:
    case 38400:
        return B38400;
    case 128000:
        return B115200;
    case 256000:
        return B230400;
    default:
        return std::nullopt;
    }
}

bool processAlive(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The lock names of a device: under the path as given and, for a link, under the device it names, since other
// programs may have been pointed at either.
std::vector<std::string> lockNames(const std::string& device) {
    std::vector<std::string> names{uucpLockName(device)};
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(device, error);
    if (!error)
        names.push_back(uucpLockName(real.string()));
    return names;
}

bool meansDeviceGone(int error) {
    return error == EIO || error == ENXIO || error == ENODEV || error == EBADF;
}

} // namespace

CommPort::CommPort(QObject* parent) : SerialLink(parent) {
    m_poll.setInterval(m_pollingDelay);
    connect(&m_poll, &QTimer::timeout, this, &CommPort::receivePoll);
    m_hangUpWatch.setInterval(HangUpWatchMs);
    connect(&m_hangUpWatch, &QTimer::timeout, this, &CommPort::watchForHangUp);
}

CommPort::~CommPort() {
    if (PortOpen())
        closeDevice(false);
}

void CommPort::SetComPort(TComPortNumber port) {
    if (PortOpen() || port < pnCOM1 || port > pnCOM4)
        return;
    m_comPort = port;
}

void CommPort::SetComPortSpeed(int bitsPerSecond) {
    if (!termiosSpeed(bitsPerSecond))
        return;
    m_speed = bitsPerSecond;
    if (PortOpen())
        applyLineSettings();
}

void CommPort::SetComPortHwHandshaking(TComPortHwHandshaking handshaking) {
    m_hwHandshaking = handshaking;
    if (PortOpen())
        applyLineSettings();
}

void CommPort::SetComPortInBufSize(int size) {
    m_inBufSize = std::max(1, size);
    if (PortOpen())
        m_readable->setEnabled(m_received.size() < m_inBufSize);
}

void CommPort::SetComPortPollingDelay(int milliseconds) {
    m_pollingDelay = std::max(1, milliseconds);
    m_poll.setInterval(m_pollingDelay);
}

bool CommPort::OpenPort() {
    if (PortOpen())
        return true;

    const std::string device = m_devicePaths[m_comPort].toLocal8Bit().toStdString();
    if (device.empty())
        return false;
    // Locked before it is opened: opening a serial device can already raise DTR on another program's call.
    auto lock = std::make_unique<DeviceLock>(m_lockFolder.toLocal8Bit().toStdString(),
                                                      static_cast<long>(::getpid()), processAlive);
    if (!lock->lock(lockNames(device)))
        return false;

    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios line{};
    if (::tcgetattr(fd, &line) != 0) {
        ::close(fd);
        return false;
    }
    // Programs that do not read lock files are kept off as well (root is not).
    ::ioctl(fd, TIOCEXCL);

    m_fd = fd;
    m_lock = std::move(lock);
    m_deviceLost = false;
    applyLineSettings();
    // A reply that came in while the port was closed (a late "BUSY") must not look like an answer to what is
    // sent now.
    ::tcflush(m_fd, TCIFLUSH);
    m_readable = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_readable, &QSocketNotifier::activated, this, &CommPort::readArrived);
    m_writable = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    m_writable->setEnabled(false);
    connect(m_writable, &QSocketNotifier::activated, this, &CommPort::writePending);
    m_poll.start(m_pollingDelay);
    m_hangUpWatch.start();
    return true;
}

void CommPort::ClosePort() {
    if (PortOpen())
        closeDevice(true);
}

bool CommPort::SendText(const std::string& bytes) {
    if (!PortOpen())
        return false;
    const qint64 size = static_cast<qint64>(bytes.size());
    if (size > m_outBufSize - m_pending.size())
        return false;
    if (size == 0)
        return true;
    // Handed to the device from the event loop, as a driver's transmit queue would be.
    m_pending.append(bytes.data(), size);
    m_writable->setEnabled(true);
    return true;
}

void CommPort::writePending() {
    while (PortOpen() && !m_pending.isEmpty()) {
        const ssize_t n = ::write(m_fd, m_pending.constData(), static_cast<size_t>(m_pending.size()));
        if (n > 0) {
            m_pending.remove(0, static_cast<qsizetype>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && meansDeviceGone(errno))
            noteDeviceLost();
        break;
    }
    if (m_writable)
        m_writable->setEnabled(PortOpen() && !m_pending.isEmpty() && !m_deviceLost);
}

void CommPort::readArrived() {
    while (PortOpen() && m_received.size() < m_inBufSize && !m_deviceLost) {
        char buffer[512];
        const size_t room = static_cast<size_t>(std::min<qsizetype>(m_inBufSize - m_received.size(), sizeof buffer));
        const ssize_t n = ::read(m_fd, buffer, room);
        if (n > 0) {
            m_received.append(buffer, static_cast<qsizetype>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A hung-up terminal reads as end of file or as an error; an idle one as "try again".
        if ((n == 0 && deviceHungUp()) || (n < 0 && meansDeviceGone(errno)))
            noteDeviceLost();
        break;
    }
    if (m_readable)
        m_readable->setEnabled(PortOpen() && m_received.size() < m_inBufSize && !m_deviceLost);
}

void CommPort::noteDeviceLost() {
    if (m_deviceLost)
        return;
    // A vanished device stays ready on every turn of the event loop, so it is dealt with at once rather than at
    // the next scheduled poll.
    m_deviceLost = true;
    QTimer::singleShot(0, this, &CommPort::receivePoll);
}

void CommPort::receivePoll() {
    if (!PortOpen())
        return;
    readArrived();
    if (deviceHungUp())
        m_deviceLost = true;
    if (!m_received.isEmpty()) {
        const QByteArray data = m_received.left(m_inBufSize);
        m_received.remove(0, data.size());
        if (!m_deviceLost)
            m_readable->setEnabled(true);
        emit OnReceiveData(data);
    }
    // The handler may have closed the port, or closed and opened it again on a device that works.
    if (m_deviceLost && PortOpen()) {
        closeDevice(false);
        emit portLost();
    }
}

void CommPort::watchForHangUp() {
    if (PortOpen() && !m_deviceLost && deviceHungUp())
        noteDeviceLost();
}

void CommPort::applyLineSettings() {
    termios line{};
    if (::tcgetattr(m_fd, &line) != 0)
        return;
    ::cfmakeraw(&line);
    line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    line.c_cflag |= CS8 | CLOCAL | CREAD;
    if (m_hwHandshaking == hhRTSCTS)
        line.c_cflag |= CRTSCTS;
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    ::cfsetspeed(&line, *termiosSpeed(m_speed));
    ::tcsetattr(m_fd, TCSANOW, &line);
}

bool CommPort::deviceHungUp() const {
    pollfd pfd{m_fd, 0, 0};
    return ::poll(&pfd, 1, 0) == 1 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int CommPort::deviceOutputQueued() const {
    int queued = 0;
    if (::ioctl(m_fd, TIOCOUTQ, &queued) == -1)
        return 0;
    return queued;
}

void CommPort::closeDevice(bool finishSending) {
    m_poll.stop();
    m_hangUpWatch.stop();
    if (finishSending && !m_deviceLost) {
        const qint64 queued = m_pending.size() + deviceOutputQueued();
        const qint64 lineMs = queued * 10 * 1000 / m_speed;
        const QDeadlineTimer deadline(CloseGraceMs + lineMs);
        while (!m_pending.isEmpty() && !deadline.hasExpired() && !m_deviceLost) {
            pollfd pfd{m_fd, POLLOUT, 0};
            const int ready = ::poll(&pfd, 1, static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
            if (ready < 0 && errno != EINTR)
                break;
            if (ready > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)))
                break;
            if (ready > 0)
                writePending();
        }
        while (deviceOutputQueued() > 0 && !deadline.hasExpired())
            QThread::msleep(5);
    }
    // What is still queued now would only hold up the driver's close.
    if (!m_pending.isEmpty() || deviceOutputQueued() > 0)
        ::tcflush(m_fd, TCOFLUSH);
    m_pending.clear();
    m_received.clear();
    delete m_readable;
    m_readable = nullptr;
    delete m_writable;
    m_writable = nullptr;
    // The terminal stays raw: no settings of an earlier program are put back.
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
    m_lock.reset();
}

} // namespace dialdex
