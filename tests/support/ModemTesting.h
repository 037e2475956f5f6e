#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>

// A settings file for a modem on the given devices: section "Ports" with COM1 (and COM2 when given), then
// section "Modem" with the given key lines, each ended by CR LF.
std::string modemSettings(const QString& com1, const std::string& modemKeys = "Enabled=1\r\n",
                          const QString& com2 = QString());

class PtyPair;
class SimulatedModem;

// Plays the simulated modem on the pseudo-terminal for up to ms, running the event loop meanwhile, and stops early
// once it has heard untilLines lines (never, for -1); every line it has heard since it was made.
QStringList serveModem(SimulatedModem& modem, PtyPair& pty, int ms, int untilLines = -1);

// The port warning as the user sees it: its first line, and the device and the cause.
inline QString portWarning(const QString& device, const QString& cause) {
    return QStringLiteral("Com port could not be initialised\n") + device + QStringLiteral(": ") + cause;
}
inline const QString NoDevice = QStringLiteral("the device does not exist");
inline const QString ModemDisabled = QStringLiteral("the modem is disabled. Enable it in Modem Setup");
// The processor time this process has used, user and system, in milliseconds: a port that is waited on must not
// keep the processor busy.
qint64 cpuMs();

// What InitModem sends with the default initialisation text.
inline const QByteArray defaultInitLines("AT\rAT\rATZ\rATC0\r");

// Reads as many bytes from the modem's side as the expected text has and compares them, so a missing byte and a
// wrong one both show; what may follow is for the test to check.
#define COMPARE_RECEIVED(pty, bytes)                                                                                   \
    do {                                                                                                               \
        const QByteArray expectedBytes_ = (bytes);                                                                     \
        QCOMPARE((pty).read(static_cast<int>(expectedBytes_.size()), 10000), expectedBytes_);                          \
    } while (false)
