#pragma once

#include "core/PortDevices.h"
#include "widgets/SerialLink.h"

#include <QTimer>

#include <array>
#include <string>

class QSerialPort;

// The serial link on a real serial device, through QSerialPort.
//
// COM1 to COM4 are the four device paths given by setDevicePaths. The line runs 8N1 without XON/XOFF. Speeds
// that the device cannot be set to exactly (the non-standard 14400, 56000, 128000 and 256000 on drivers without
// arbitrary rates) fall back to the next lower standard speed: 9600, 38400, 115200 and 230400. A device that
// refuses a line setting is used as it is: that is not an open failure.
//
// A device that vanishes while open (USB modem unplugged, far end of a pseudo-terminal closed) is noticed by an
// immediate extra poll, which hands over what had still arrived, closes the port and emits portLost().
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

    TComPortBaudRate ComPortSpeed() const override { return m_speed; }
    void SetComPortSpeed(TComPortBaudRate speed) override;

    TComPortHwHandshaking ComPortHwHandshaking() const { return m_hwHandshaking; }
    void SetComPortHwHandshaking(TComPortHwHandshaking handshaking);

    int ComPortInBufSize() const { return m_inBufSize; }
    void SetComPortInBufSize(int size);

    int ComPortOutBufSize() const { return m_outBufSize; }
    void SetComPortOutBufSize(int size);

    int ComPortPollingDelay() const override { return m_pollingDelay; }
    void SetComPortPollingDelay(int milliseconds) override;

    // The devices behind COM1 to COM4; used at the next OpenPort.
    const std::array<QString, 4>& devicePaths() const override { return m_devicePaths; }
    void setDevicePaths(const std::array<QString, 4>& paths) override { m_devicePaths = paths; }

    // Already open: true, nothing changes. A device that is absent, not a terminal or held by another program
    // (lock file or exclusive use): false, nothing reported. Input that arrived while closed is discarded.
    bool OpenPort() override;
    // Waits up to about a second (longer only by the time the queued bytes need on the line) for queued bytes to
    // go out, drops what is left, closes. Does nothing when closed.
    void ClosePort() override;
    bool PortOpen() const override;
    // All bytes are queued in one go, or none (port closed, or not enough room left in the transmit queue).
    bool SendText(const std::string& bytes) override;

    // The line speed in bit/s for a TComPortBaudRate.
    static int bitsPerSecond(TComPortBaudRate speed);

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
