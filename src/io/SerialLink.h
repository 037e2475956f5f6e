#pragma once

#include "core/PortFailure.h"
#include "core/SerialLine.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <string>

namespace dialdex {

// What the modem operations need of a serial port, with the classic component's behaviour: OpenPort answers true
// or false (lastFailure() says why), SendText queues all bytes or none, and received bytes arrive through a poll
// every ComPortPollingDelay milliseconds, at most ComPortInBufSize of them at a time.
class SerialLink : public QObject {
    Q_OBJECT

public:
    enum TComPortNumber { pnCOM1, pnCOM2, pnCOM3, pnCOM4 };
    Q_ENUM(TComPortNumber)

    using QObject::QObject;

    // Already open: true, nothing changes. A device that cannot be opened: false, and lastFailure() says why.
    virtual bool OpenPort() = 0;
    // Bytes already queued still go out; does nothing when closed.
    virtual void ClosePort() = 0;
    virtual bool PortOpen() const = 0;
    // All bytes are queued in one go, or none.
    virtual bool SendText(const std::string& bytes) = 0;

    virtual TComPortNumber ComPort() const = 0;
    // Ignored while the port is open.
    virtual void SetComPort(TComPortNumber port) = 0;
    // The line speed in bit/s.
    virtual int ComPortSpeed() const = 0;
    // Applied at once to an open port; a speed the line cannot take is ignored.
    virtual void SetComPortSpeed(int bitsPerSecond) = 0;
    virtual int ComPortPollingDelay() const = 0;
    virtual void SetComPortPollingDelay(int milliseconds) = 0;

    // The devices behind COM1 to COM4; used at the next OpenPort.
    virtual const std::array<QString, 4>& devicePaths() const = 0;
    virtual void setDevicePaths(const std::array<QString, 4>& paths) = 0;
    // The flow control and data format of COM1 to COM4; used at the next OpenPort.
    virtual const std::array<PortLine, 4>& portLines() const = 0;
    virtual void setPortLines(const std::array<PortLine, 4>& lines) = 0;

    // Why the last OpenPort failed, or why bytes did not go out (sendStalled).
    virtual PortFailure lastFailure() const = 0;

signals:
    // One poll's bytes; sender() is the port.
    void OnReceiveData(const QByteArray& data);
    // The device went away while open and the port has been closed.
    void portLost();
    // Bytes queued for the modem did not go out in time and have been dropped; once per opening of the device.
    void sendStalled();
    // The device is used without a lock file of ours: the lock folder cannot be written. Once per port object.
    void usedWithoutLockFile(const QString& device, const QString& lockFolder);
};

} // namespace dialdex
