#pragma once

#include "core/PortDevices.h"
#include "io/SerialLink.h"

#include <QByteArray>
#include <QTimer>

#include <array>
#include <memory>
#include <string>

class QSocketNotifier;

namespace dialdex {

class DeviceLock;

// The serial link on a real serial device, driven through its file descriptor and termios.
//
// COM1 to COM4 are the four device paths given by setDevicePaths. The line runs 8N1 without XON/XOFF, raw. The
// non-standard speeds 14400, 56000, 128000 and 256000 run at the next lower standard one: 9600, 38400, 115200 and
// 230400. A device that refuses a line setting is used as it is: that is not an open failure.
//
// Not QSerialPort, for two reasons. Its lock file (QLockFile) is in a format other serial programs do not read,
// and it takes their UUCP locks for stale and deletes them, so it would open a port minicom is using. And it puts
// back the terminal settings it found at open when it closes: on a pseudo-terminal modem whose far side is left
// in the default line mode, the modem's answers are then echoed back to it as new commands. Here the device is
// locked the UUCP way (dialdex::DeviceLock, in lockFolder()) before it is opened, and it is left raw at the close.
//
// While open, arriving bytes are taken from the device into a receive queue of ComPortInBufSize bytes, and each
// poll hands over what the queue holds. A device that vanishes while open (USB modem unplugged, far end of a
// pseudo-terminal closed) is noticed at once by an extra poll, which hands over what had still arrived, closes
// the port and emits portLost().
class CommPort : public SerialLink {
    Q_OBJECT

public:
    enum TComPortHwHandshaking { hhNONE, hhRTSCTS };
    Q_ENUM(TComPortHwHandshaking)

    explicit CommPort(QObject* parent = nullptr);
    // Closes an open port without sending what is still queued.
    ~CommPort() override;

    TComPortNumber ComPort() const override { return m_comPort; }
    // Ignored while the port is open: the open port keeps its number and so does the property.
    void SetComPort(TComPortNumber port) override;

    int ComPortSpeed() const override { return m_speed; }
    void SetComPortSpeed(int bitsPerSecond) override;

    TComPortHwHandshaking ComPortHwHandshaking() const { return m_hwHandshaking; }
    void SetComPortHwHandshaking(TComPortHwHandshaking handshaking);

    int ComPortInBufSize() const { return m_inBufSize; }
    void SetComPortInBufSize(int size);

    int ComPortOutBufSize() const { return m_outBufSize; }

    int ComPortPollingDelay() const override { return m_pollingDelay; }
    void SetComPortPollingDelay(int milliseconds) override;

    // The devices behind COM1 to COM4; used at the next OpenPort.
    const std::array<QString, 4>& devicePaths() const override { return m_devicePaths; }
    void setDevicePaths(const std::array<QString, 4>& paths) override { m_devicePaths = paths; }

    // Where the UUCP lock files are, /var/lock unless set; used at the next OpenPort.
    QString lockFolder() const { return m_lockFolder; }
    void setLockFolder(const QString& folder) { m_lockFolder = folder; }

    // Already open: true, nothing changes. A device that is absent, not a terminal or held by another program
    // (a lock of a live process, or exclusive use): false, nothing reported. Input that arrived while closed is
    // discarded.
    bool OpenPort() override;
    // Waits up to about a second (longer only by the time the queued bytes need on the line) for queued bytes to
    // go out, drops what is left, closes and removes the lock. Does nothing when closed.
    void ClosePort() override;
    bool PortOpen() const override { return m_fd >= 0; }
    // All bytes are queued in one go, or none (port closed, or not enough room left in the transmit queue).
    bool SendText(const std::string& bytes) override;

private:
    void receivePoll();
    void watchForHangUp();
    void readArrived();
    void writePending();
    void noteDeviceLost();
    void applyLineSettings();
    bool deviceHungUp() const;
    // Bytes given to the device that have not left it yet (the driver's output queue).
    int deviceOutputQueued() const;
    void closeDevice(bool finishSending);

    int m_fd = -1;
    std::unique_ptr<DeviceLock> m_lock;
    QSocketNotifier* m_readable = nullptr;
    QSocketNotifier* m_writable = nullptr;
    // Bytes taken from the device that no poll has handed over yet, at most ComPortInBufSize.
    QByteArray m_received;
    // Bytes queued by SendText that the device has not taken yet.
    QByteArray m_pending;
    QTimer m_poll;
    QTimer m_hangUpWatch;
    TComPortNumber m_comPort = pnCOM1;
    int m_speed = 9600;
    TComPortHwHandshaking m_hwHandshaking = hhRTSCTS;
    int m_inBufSize = 255;
    const int m_outBufSize = 255;
    int m_pollingDelay = 2000;
    std::array<QString, 4> m_devicePaths{DefaultPortDevices[0], DefaultPortDevices[1],
                                         DefaultPortDevices[2], DefaultPortDevices[3]};
    QString m_lockFolder = QStringLiteral("/var/lock");
    bool m_deviceLost = false;
};

} // namespace dialdex
