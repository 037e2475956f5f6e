#include "io/CommPort.h"

#include "core/DeviceLock.h"
#include "core/DeviceUsers.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace dialdex {

namespace {

// How often an open port with a full receive queue, which takes nothing from the device meanwhile, looks whether
// the device has vanished.
constexpr int HangUpWatchMs = 100;

// How often bytes on their way are looked after: the driver says nothing when its output queue empties.
constexpr int SendWatchMs = 20;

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

tcflag_t characterSize(int dataBits) {
    switch (dataBits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

tcflag_t parityBits(DataFormat::Parity parity) {
    switch (parity) {
    case DataFormat::Parity::None:
        break;
    case DataFormat::Parity::Even:
        return PARENB;
    case DataFormat::Parity::Odd:
        return PARENB | PARODD;
    case DataFormat::Parity::Mark:
        return PARENB | CMSPAR | PARODD;
    case DataFormat::Parity::Space:
        return PARENB | CMSPAR;
    }
    return 0;
}

bool processAlive(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool meansDeviceGone(int error) {
    return error == EIO || error == ENXIO || error == ENODEV || error == EBADF;
}

PortFailure failureOf(const std::string& device, PortFailure::Cause cause) {
    PortFailure failure;
    failure.device = device;
    failure.cause = cause;
    return failure;
}

PortFailure heldBy(const std::string& device, long pid) {
    PortFailure failure = failureOf(device, PortFailure::Cause::Held);
    failure.pid = pid;
    failure.program = processName(pid);
    return failure;
}

PortFailure openRefused(const std::string& device, int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV:
        return failureOf(device, PortFailure::Cause::NoDevice);
    case EACCES:
    case EPERM: {
        PortFailure failure = failureOf(device, PortFailure::Cause::PermissionDenied);
        failure.group = fileGroupName(device);
        return failure;
    }
    case EBUSY:
        // Another program's exclusive use (TIOCEXCL).
        return heldBy(device, processUsingDevice(device, ::getpid()));
    default: {
        PortFailure failure = failureOf(device, PortFailure::Cause::OpenFailed);
        failure.systemError = std::strerror(error);
        return failure;
    }
    }
}

} // namespace

CommPort::CommPort(QObject* parent) : SerialLink(parent) {
    m_poll.setInterval(m_pollingDelay);
    connect(&m_poll, &QTimer::timeout, this, &CommPort::receivePoll);
    m_hangUpWatch.setInterval(HangUpWatchMs);
    connect(&m_hangUpWatch, &QTimer::timeout, this, &CommPort::watchForHangUp);
    m_sendWatch.setInterval(SendWatchMs);
    connect(&m_sendWatch, &QTimer::timeout, this, &CommPort::watchSending);
}

CommPort::~CommPort() {
    if (m_fd >= 0)
        closeDevice();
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

CommPort::TComPortHwHandshaking CommPort::ComPortHwHandshaking() const {
    return m_portLines[m_comPort].flow == FlowControl::RtsCts ? hhRTSCTS : hhNONE;
}

void CommPort::SetComPortHwHandshaking(TComPortHwHandshaking handshaking) {
    m_portLines[PortOpen() ? m_openPort : m_comPort].flow =
        handshaking == hhRTSCTS ? FlowControl::RtsCts : FlowControl::None;
    if (PortOpen())
        applyLineSettings();
}

void CommPort::setPortLines(const std::array<PortLine, 4>& lines) {
    m_portLines = lines;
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
    // The last bytes of the previous opening are still going out: go on with the same device.
    if (m_fd >= 0 && device == m_openDevice && m_openPort == m_comPort && !m_deviceLost) {
        m_open = true;
    } else {
        if (m_fd >= 0)
            closeDevice();
        if (!openDevice(device))
            return false;
    }
    m_failure = PortFailure();
    applyLineSettings();
    // A reply that came in while the port was closed (a late "BUSY") must not look like an answer to what is
    // sent now.
    ::tcflush(m_fd, TCIFLUSH);
    m_received.clear();
    m_readable->setEnabled(true);
    m_poll.start(m_pollingDelay);
    m_hangUpWatch.start();
    return true;
}

bool CommPort::openDevice(const std::string& device) {
    m_failure = failureOf(device, PortFailure::Cause::NoDeviceSet);
    if (device.empty())
        return false;
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) {
        m_failure = openRefused(device, errno);
        return false;
    }
    if (!S_ISCHR(st.st_mode)) {
        m_failure = failureOf(device, PortFailure::Cause::NotSerial);
        return false;
    }
    std::error_code error;
    std::string resolved = std::filesystem::canonical(device, error).string();
    if (error || resolved == device)
        resolved.clear();

    // Locked before it is opened: opening a serial device can already raise DTR on another program's call.
    auto lock = std::make_unique<DeviceLock>(m_lockFolder.toLocal8Bit().toStdString(), static_cast<long>(::getpid()),
                                             processAlive);
    const LockOutcome locked = lock->lock(deviceLockNames(device, resolved));
    if (locked.status == LockOutcome::Status::Held) {
        m_failure = heldBy(device, locked.holderPid);
        return false;
    }
    if (locked.status == LockOutcome::Status::NotALockFile) {
        m_failure = failureOf(device, PortFailure::Cause::NotALockFile);
        m_failure.lockPath = locked.path;
        return false;
    }

    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_failure = openRefused(device, errno);
        return false;
    }
    // picocom and tio lock the open device this way and write no lock file. Our close while they hold it is not
    // the device's last close, so it drops nothing of theirs.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int flockError = errno;
        ::close(fd);
        m_failure = flockError == EWOULDBLOCK ? heldBy(device, flockHolder(device, ::getpid()))
                                              : openRefused(device, flockError);
        return false;
    }
    termios line{};
    if (::tcgetattr(fd, &line) != 0) {
        ::close(fd);
        m_failure = failureOf(device, PortFailure::Cause::NotSerial);
        return false;
    }
    // A program that ended without closing may have left the device for its own use alone.
    if (locked.tookStale)
        ::ioctl(fd, TIOCNXCL);

    m_fd = fd;
    m_open = true;
    m_openDevice = device;
    m_openPort = m_comPort;
    m_lock = std::move(lock);
    m_deviceLost = false;
    m_stallReported = false;
    m_readable = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_readable, &QSocketNotifier::activated, this, &CommPort::readArrived);
    m_writable = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    m_writable->setEnabled(false);
    connect(m_writable, &QSocketNotifier::activated, this, &CommPort::writePending);
    if (locked.withoutLockFile && !m_lockNoteGiven) {
        m_lockNoteGiven = true;
        emit usedWithoutLockFile(QString::fromLocal8Bit(device.c_str()), m_lockFolder);
    }
    return true;
}

void CommPort::ClosePort() {
    if (!PortOpen())
        return;
    m_open = false;
    m_poll.stop();
    m_hangUpWatch.stop();
    m_received.clear();
    m_readable->setEnabled(false);
    writePending();
    if (m_deviceLost || sendingDone())
        closeDevice();
}

bool CommPort::SendText(const std::string& bytes) {
    if (!PortOpen())
        return false;
    const qint64 size = static_cast<qint64>(bytes.size());
    if (size > m_outBufSize - m_pending.size())
        return false;
    if (size == 0)
        return true;
    if (sendingDone())
        noteProgress();
    // Handed to the device from the event loop, as a driver's transmit queue would be.
    m_pending.append(bytes.data(), size);
    m_writable->setEnabled(true);
    m_sendWatch.start();
    return true;
}

void CommPort::noteProgress() {
    m_lastProgress.start();
    m_lastOutputQueued = deviceOutputQueued();
}

bool CommPort::sendingDone() const {
    return m_pending.isEmpty() && deviceOutputQueued() == 0;
}

void CommPort::writePending() {
    while (m_fd >= 0 && !m_pending.isEmpty() && !m_deviceLost) {
        const ssize_t n = ::write(m_fd, m_pending.constData(), static_cast<size_t>(m_pending.size()));
        if (n > 0) {
            m_pending.remove(0, static_cast<qsizetype>(n));
            noteProgress();
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && meansDeviceGone(errno))
            noteDeviceLost();
        break;
    }
    if (m_writable)
        m_writable->setEnabled(m_fd >= 0 && !m_pending.isEmpty() && !m_deviceLost);
}

void CommPort::watchSending() {
    if (m_fd < 0) {
        m_sendWatch.stop();
        return;
    }
    if (!m_open && (m_deviceLost || deviceHungUp())) {
        closeDevice();
        return;
    }
    if (sendingDone()) {
        m_sendWatch.stop();
        if (!m_open)
            closeDevice();
        return;
    }
    const int queued = deviceOutputQueued();
    if (queued < m_lastOutputQueued)
        noteProgress();
    m_lastOutputQueued = queued;
    if (m_lastProgress.elapsed() < SendStallMs)
        return;
    // Nothing moved for the whole stall time: the modem takes nothing, and waiting longer would only keep the
    // device (and its locks) from everyone.
    ::tcflush(m_fd, TCOFLUSH);
    m_pending.clear();
    m_sendWatch.stop();
    const std::string device = m_openDevice;
    const bool report = !m_stallReported;
    m_stallReported = true;
    if (!m_open)
        closeDevice();
    else if (m_writable)
        m_writable->setEnabled(false);
    m_failure = failureOf(device, PortFailure::Cause::NotAccepting);
    if (report)
        emit sendStalled();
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
    if (!PortOpen()) {
        if (m_fd >= 0 && m_deviceLost)
            closeDevice();
        return;
    }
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
        m_failure = failureOf(m_openDevice, PortFailure::Cause::Gone);
        closeDevice();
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
    const PortLine& port = m_portLines[m_openPort];
    ::cfmakeraw(&line);
    line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL);
    line.c_cflag |= characterSize(port.format.dataBits) | parityBits(port.format.parity) | CLOCAL | CREAD;
    if (port.format.stopBits == 2)
        line.c_cflag |= CSTOPB;
    if (port.flow == FlowControl::RtsCts)
        line.c_cflag |= CRTSCTS;
    if (port.flow == FlowControl::XonXoff)
        line.c_iflag |= IXON | IXOFF;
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
    if (m_fd < 0 || ::ioctl(m_fd, TIOCOUTQ, &queued) == -1)
        return 0;
    return queued;
}

void CommPort::closeDevice() {
    m_poll.stop();
    m_hangUpWatch.stop();
    m_sendWatch.stop();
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
    ::close(m_fd);
    m_fd = -1;
    m_open = false;
    m_openDevice.clear();
    m_lock.reset();
}

} // namespace dialdex
