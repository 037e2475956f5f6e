#include "widgets/CommPort.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QThread>

#include <algorithm>

#include <poll.h>
#include <sys/ioctl.h>

namespace {

// How long ClosePort waits for queued bytes beyond the time they need on the line: enough for a modem that is a
// little slow to raise CTS, short enough that one that never does cannot freeze the window.
constexpr qint64 CloseGraceMs = 1000;

// The next lower speed that every serial driver offers, for rates outside the classic termios table.
int standardFallback(int bitsPerSecond) {
    switch (bitsPerSecond) {
    case 14400:
        return 9600;
    case 56000:
        return 38400;
    case 128000:
        return 115200;
    case 256000:
        return 230400;
    default:
        return bitsPerSecond;
    }
}

bool meansDeviceGone(QSerialPort::SerialPortError error) {
    return error == QSerialPort::ResourceError || error == QSerialPort::ReadError || error == QSerialPort::WriteError;
}

} // namespace

CommPort::CommPort(QObject* parent) : SerialLink(parent), m_port(new QSerialPort(this)) {
    m_poll.setInterval(m_pollingDelay);
    connect(&m_poll, &QTimer::timeout, this, &CommPort::receivePoll);
    connect(m_port, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError error) { noteError(error); });
}

CommPort::~CommPort() {
    m_port->disconnect(this);
    if (m_port->isOpen())
        closeDevice(false);
}

void CommPort::SetComPort(TComPortNumber port) {
    if (PortOpen() || port < pnCOM1 || port > pnCOM4)
        return;
    m_comPort = port;
}

void CommPort::SetComPortSpeed(TComPortBaudRate speed) {
    if (speed < br110 || speed > br256000)
        return;
    m_speed = speed;
    if (PortOpen())
        applySpeed();
}

void CommPort::SetComPortHwHandshaking(TComPortHwHandshaking handshaking) {
    m_hwHandshaking = handshaking;
    if (PortOpen()) {
        m_port->setFlowControl(m_hwHandshaking == hhRTSCTS ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
        m_port->clearError();
    }
}

void CommPort::SetComPortInBufSize(int size) {
    m_inBufSize = std::max(1, size);
    if (PortOpen())
        applyReadBufferSize();
}

void CommPort::SetComPortOutBufSize(int size) {
    m_outBufSize = std::max(1, size);
}

void CommPort::SetComPortPollingDelay(int milliseconds) {
    m_pollingDelay = std::max(1, milliseconds);
    m_poll.setInterval(m_pollingDelay);
}

int CommPort::bitsPerSecond(TComPortBaudRate speed) {
    static constexpr int rates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 128000, 256000};
    return speed >= br110 && speed <= br256000 ? rates[speed] : 9600;
}

bool CommPort::OpenPort() {
    if (PortOpen())
        return true;

    m_port->setPortName(m_devicePaths[m_comPort]);
    // Open with settings every terminal takes, so that only an absent, held or unsuitable device fails the open;
    // the line settings follow once it is open, where a refused one leaves the device as it is.
    m_port->setBaudRate(QSerialPort::Baud9600);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_port->clearError();
        return false;
    }

    m_deviceLost = false;
    applyLineSettings();
    applyReadBufferSize();
    // A reply that came in while the port was closed (a late "BUSY") must not look like an answer to what is
    // sent now.
    m_port->clear(QSerialPort::Input);
    m_port->clearError();
    m_poll.start(m_pollingDelay);
    return true;
}

void CommPort::ClosePort() {
    if (PortOpen())
        closeDevice(true);
}

bool CommPort::PortOpen() const {
    return m_port->isOpen();
}

bool CommPort::SendText(const std::string& bytes) {
    if (!PortOpen())
        return false;
    const qint64 size = static_cast<qint64>(bytes.size());
    if (size > m_outBufSize - m_port->bytesToWrite())
        return false;
    if (size == 0)
        return true;
    return m_port->write(bytes.data(), size) == size;
}

void CommPort::receivePoll() {
    if (!PortOpen())
        return;
    // Not every Qt version reports a hang-up as an error, so the poll looks for itself.
    if (deviceHungUp())
        m_deviceLost = true;
    const QByteArray data = m_port->read(m_inBufSize);
    if (!data.isEmpty())
        emit OnReceiveData(data);
    // The handler may have closed the port, or closed and opened it again on a device that works.
    if (m_deviceLost && PortOpen()) {
        closeDevice(false);
        emit portLost();
    }
}

void CommPort::noteError(int error) {
    if (m_closing || !PortOpen() || m_deviceLost || !meansDeviceGone(static_cast<QSerialPort::SerialPortError>(error)))
        return;
    // A vanished device keeps reporting the error on every turn of the event loop, so it is dealt with at once
    // rather than at the next scheduled poll.
    m_deviceLost = true;
    QTimer::singleShot(0, this, &CommPort::receivePoll);
}

void CommPort::applyLineSettings() {
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(m_hwHandshaking == hhRTSCTS ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
    applySpeed();
}

void CommPort::applySpeed() {
    const int rate = bitsPerSecond(m_speed);
    if (!m_port->setBaudRate(rate)) {
        const int fallback = standardFallback(rate);
        if (fallback != rate)
            m_port->setBaudRate(fallback);
    }
    m_port->clearError();
}

void CommPort::applyReadBufferSize() {
    m_port->setReadBufferSize(m_inBufSize);
}

bool CommPort::deviceHungUp() const {
    pollfd pfd{static_cast<int>(m_port->handle()), 0, 0};
    return ::poll(&pfd, 1, 0) == 1 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int CommPort::deviceOutputQueued() const {
    int queued = 0;
#ifdef TIOCOUTQ
    if (::ioctl(m_port->handle(), TIOCOUTQ, &queued) == -1)
        return 0;
#endif
    return queued;
}

void CommPort::closeDevice(bool finishSending) {
    m_closing = true;
    m_poll.stop();
    if (finishSending) {
        // Input no longer matters; an unlimited buffer keeps a full one from cutting the wait short.
        m_port->setReadBufferSize(0);
        const qint64 queued = m_port->bytesToWrite() + deviceOutputQueued();
        const qint64 lineMs = queued * 10 * 1000 / bitsPerSecond(m_speed);
        const QDeadlineTimer deadline(CloseGraceMs + lineMs);
        while (m_port->bytesToWrite() > 0 && !deadline.hasExpired()) {
            if (m_port->waitForBytesWritten(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
                continue;
            const QSerialPort::SerialPortError error = m_port->error();
            if (error == QSerialPort::TimeoutError || meansDeviceGone(error))
                break;
            m_port->clearError();
        }
        while (deviceOutputQueued() > 0 && !deadline.hasExpired())
            QThread::msleep(5);
    }
    // What is still queued now would only hold up the driver's close.
    if (m_port->bytesToWrite() > 0 || deviceOutputQueued() > 0)
        m_port->clear(QSerialPort::Output);
    m_port->close();
    m_port->clearError();
    m_closing = false;
}
