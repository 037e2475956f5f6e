#pragma once

#include "core/PortDevices.h"
#include "io/SerialLink.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>

#include <array>
#include <memory>
#include <string>

class QSocketNotifier;

namespace dialdex {

class DeviceLock;

// The serial link on a real serial device, driven through its file descriptor and termios.
//
// COM1 to COM4 are the four device paths given by setDevicePaths, each with its flow control and data format
// (setPortLines; RTS/CTS and 8N1 unless set), raw. The non-standard speeds 14400, 56000, 128000 and 256000 run at
// the next lower standard one: 9600, 38400, 115200 and 230400. A device that refuses a line setting is used as it
// is: that is not an open failure. HUPCL is cleared, so a close never drops DTR (a modem at &D2 would hang up a
// call it has just dialled); the rest of the line is left as set at the close.
//
// Other programs are kept off the device, and are not disturbed, in the two ways Linux serial programs use: the
// UUCP lock files (dialdex::DeviceLock, in lockFolder(), under every name of the device, as minicom, cu and wvdial
// write them) before the device is opened, and flock() on the open device (picocom, tio) for as long as it is
// open. No exclusive mode (TIOCEXCL): a program that was killed would leave it behind, keeping everyone but root
// out; it is cleared only where a stale lock shows that a program ended without closing.
//
// Not QSerialPort: its lock file (QLockFile) is in a format other serial programs do not read, it takes their
// UUCP locks for stale and deletes them, and it puts back the terminal settings it found at open when it closes
// (on a pseudo-terminal modem left in the default line mode, the modem's answers are then echoed back to it).
//
// Nothing here waits. Queued bytes are handed to the device from the event loop; a close with bytes still queued
// keeps the device (and its locks) until they are out, and the next OpenPort of the same device goes on with it.
// Bytes that make no progress for SendStallMs (a modem that never raises CTS) are dropped: sendStalled(), once
// per opening of the device. While open, arriving bytes are taken from the device into a receive queue of
// ComPortInBufSize bytes, and each poll hands over what the queue holds. A device that vanishes while open (USB
// modem unplugged, far end of a pseudo-terminal closed) is noticed at once by an extra poll, which hands over
// what had still arrived, closes the port and emits portLost().
class CommPort : public SerialLink {
    Q_OBJECT

public:
    enum TComPortHwHandshaking { hhNONE, hhRTSCTS };
    Q_ENUM(TComPortHwHandshaking)

    // How long queued bytes may make no progress before they count as refused.
    static constexpr int SendStallMs = 2000;

    explicit CommPort(QObject* parent = nullptr);
    // Closes the device without sending what is still queued.
    ~CommPort() override;

    TComPortNumber ComPort() const override { return m_comPort; }
    // Ignored while the port is open: the open port keeps its number and so does the property.
    void SetComPort(TComPortNumber port) override;

    int ComPortSpeed() const override { return m_speed; }
    void SetComPortSpeed(int bitsPerSecond) override;

    // The current port's flow control as the classic property: RTS/CTS or none.
    TComPortHwHandshaking ComPortHwHandshaking() const;
    void SetComPortHwHandshaking(TComPortHwHandshaking handshaking);

    int ComPortInBufSize() const { return m_inBufSize; }
    void SetComPortInBufSize(int size);

    int ComPortOutBufSize() const { return m_outBufSize; }

    int ComPortPollingDelay() const override { return m_pollingDelay; }
    void SetComPortPollingDelay(int milliseconds) override;

    const std::array<QString, 4>& devicePaths() const override { return m_devicePaths; }
    void setDevicePaths(const std::array<QString, 4>& paths) override { m_devicePaths = paths; }
    const std::array<PortLine, 4>& portLines() const override { return m_portLines; }
    void setPortLines(const std::array<PortLine, 4>& lines) override;

    // Where the UUCP lock files are, /var/lock unless set; used at the next OpenPort.
    QString lockFolder() const { return m_lockFolder; }
    void setLockFolder(const QString& folder) { m_lockFolder = folder; }

    // Already open: true, nothing changes. A device that is absent, not a terminal, not permitted or held by
    // another program (a lock file of a live process, or a flock): false, and lastFailure() says why. Input
    // that arrived while closed is discarded.
    bool OpenPort() override;
    // Stops polling at once; the device itself is closed, and its locks removed, once the queued bytes are out.
    void ClosePort() override;
    bool PortOpen() const override { return m_open; }
    // All bytes are queued in one go, or none (port closed, or not enough room left in the transmit queue).
    bool SendText(const std::string& bytes) override;

    PortFailure lastFailure() const override { return m_failure; }

private:
    bool openDevice(const std::string& device);
    void receivePoll();
    void watchForHangUp();
    void watchSending();
    void readArrived();
    void writePending();
    void noteDeviceLost();
    void noteProgress();
    void applyLineSettings();
    bool deviceHungUp() const;
    // Bytes given to the device that have not left it yet (the driver's output queue).
    int deviceOutputQueued() const;
    bool sendingDone() const;
    void closeDevice();

    int m_fd = -1;
    // The device is open and polled. With m_fd open and this false, the port is closed and only its last bytes
    // are still going out.
    bool m_open = false;
    std::string m_openDevice;
    int m_openPort = 0;
    std::unique_ptr<DeviceLock> m_lock;
    QSocketNotifier* m_readable = nullptr;
    QSocketNotifier* m_writable = nullptr;
    // Bytes taken from the device that no poll has handed over yet, at most ComPortInBufSize.
    QByteArray m_received;
    // Bytes queued by SendText that the device has not taken yet.
    QByteArray m_pending;
    QTimer m_poll;
    QTimer m_hangUpWatch;
    // Runs while bytes are on their way: sees them out, or gives up on them.
    QTimer m_sendWatch;
    QElapsedTimer m_lastProgress;
    int m_lastOutputQueued = 0;
    bool m_stallReported = false;
    bool m_lockNoteGiven = false;
    PortFailure m_failure;
    TComPortNumber m_comPort = pnCOM1;
    int m_speed = 9600;
    int m_inBufSize = 255;
    const int m_outBufSize = 255;
    int m_pollingDelay = 2000;
    std::array<QString, 4> m_devicePaths{DefaultPortDevices[0], DefaultPortDevices[1], DefaultPortDevices[2],
                                         DefaultPortDevices[3]};
    std::array<PortLine, 4> m_portLines{};
    QString m_lockFolder = QStringLiteral("/var/lock");
    bool m_deviceLost = false;
};

} // namespace dialdex
