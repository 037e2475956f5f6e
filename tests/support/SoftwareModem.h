#pragma once

#include "support/ScratchFolder.h"

#include <QProcess>
#include <QString>

// Debian's iaxmodem, a software modem on spandsp's AT interpreter, started on a pseudo-terminal of its own with
// its configuration in a temporary folder, placing its calls through an IAX2 peer on 127.0.0.1.
class SoftwareModem {
public:
    // Why iaxmodem cannot run here, or empty when it can.
    static QString missing();

    explicit SoftwareModem(int peerPort);
    // Stops it.
    ~SoftwareModem();
    SoftwareModem(const SoftwareModem&) = delete;
    SoftwareModem& operator=(const SoftwareModem&) = delete;

    // Starts it and waits for its device; false, with what went wrong in why, when it does not come up.
    bool start(QString& why);
    // The device the modem answers on (a link to its pseudo-terminal).
    QString devicePath() const { return m_folder.path() + "/ttyIAX"; }

private:
    ScratchFolder m_folder;
    QProcess m_process;
    int m_peerPort;
};
