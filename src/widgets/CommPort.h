#pragma once

#include "core/PortDevices.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <string>

class QSerialPort;

// The serial port the modem hangs on, with the classic component's behaviour: OpenPort answers true or false and
// reports nothing else, received bytes are handed over by a timer poll in chunks of at most ComPortInBufSize
// bytes, SendText accepts all bytes or none, and bytes accepted before ClosePort still go out.
//
// COM1 to COM4 are the four device paths given by setDevicePaths. The line runs 8N1 without XON/XOFF. Speeds
// that the device cannot be set to exactly (the non-standard 14400, 56000, 128000 and 256000 on drivers without
// arbitrary rates) fall back to the next lower standard speed: 9600, 38400, 115200 and 230400. A device that
// refuses a line setting is used as it is: that is not an open failure.
//
// A device that vanishes while open (USB modem unplugged, far end of a pseudo-terminal closed) is noticed by an
// immediate extra poll, which hands over what had still arrived, closes the port and emits portLost().
class CommPort : public QObject {
    Q_OBJECT

public:
    enum TComPortNumber { pnCOM1, pnCOM2, pnCOM3, pnCOM4 };
    Q_ENUM(TComPortNumber)
    enum TComPortBaudRate {
        br110,
        br300,
        br600,
        br1200,
        br2400,
        br4800,
        br9600,
        br14400,
        br19200,
        br38400,
        br56000,
        br128000,
        br256000
    };
    Q_ENUM(TComPortBaudRate)
    enum TComPortHwHandshaking { hhNONE, hhRTSCTS };
    Q_ENUM(TComPortHwHandshaking)

    explicit CommPort(QObject* parent = nullptr);
    // Closes an open port without sending what is still queued.
    ~CommPort() override;

    TComPortNumber ComPort() const { return m_comPort; }
    // Ignored while the port is open: the open port keeps its number and so does the property.
    void SetComPort(TComPortNumber port);

    TComPortBaudRate ComPortSpeed() const { return m_speed; }
    void SetComPortSpeed(TComPortBaudRate speed);

    TComPortHwHandshaking ComPortHwHandshaking() const { return m_hwHandshaking; }
    void SetComPortHwHandshaking(TComPortHwHandshaking handshaking);

    int ComPortInBufSize() const { return m_inBufSize; }
    void SetComPortInBufSize(int size);

    int ComPortOutBufSize() const { return m_outBufSize; }
    void SetComPortOutBufSize(int size);

    int ComPortPollingDelay() const { return m_pollingDelay; }
    void SetComPortPollingDelay(int milliseconds);

    // The devices behind COM1 to COM4; used at the next OpenPort.
    const std::array<QString, 4>& devicePaths() const { return m_devicePaths; }
    void setDevicePaths(const std::array<QString, 4>& paths) { m_devicePaths = paths; }

    // Already open: true, nothing changes. A device that is absent, not a terminal or held by another program
    // (lock file or exclusive use): false, nothing reported. Input that arrived while closed is discarded.
    bool OpenPort();
    // Waits up to about a second (longer only by the time the queued bytes need on the line) for queued bytes to
    // go out, drops what is left, closes. Does nothing when closed.
    void ClosePort();
    bool PortOpen() const;
    // All bytes are queued in one go, or none (port closed, or not enough room left in the transmit queue).
    bool SendText(const std::string& bytes);

    // The line speed in bit/s for a TComPortBaudRate.
    static int bitsPerSecond(TComPortBaudRate speed);

signals:
    // One poll's bytes, 1 to ComPortInBufSize of them; sender() is the port.
    void OnReceiveData(const QByteArray& data);
    // The device went away while open and the port has been closed.
    void portLost();

private:
    void receivePoll();
    void noteError(int error);
    void applyLineSettings();
    void applySpeed();
    void applyReadBufferSize();
    bool deviceHungUp() const;
    // Bytes given to the device that have not left it yet (the driver's output queue).
    int deviceOutputQueued() const;
    void closeDevice(bool finishSending);

    QSerialPort* m_port;
    QTimer m_poll;
    TComPortNumber m_comPort = pnCOM1;
    TComPortBaudRate m_speed = br9600;
    TComPortHwHandshaking m_hwHandshaking = hhRTSCTS;
    int m_inBufSize = 255;
    int m_outBufSize = 255;
    int m_pollingDelay = 2000;
    std::array<QString, 4> m_devicePaths{dialdex::DefaultPortDevices[0], dialdex::DefaultPortDevices[1],
                                         dialdex::DefaultPortDevices[2], dialdex::DefaultPortDevices[3]};
    bool m_deviceLost = false;
    bool m_closing = false;
};
