#include "support/ModemTesting.h"

#include "modemsim/SimulatedModem.h"
#include "support/PtyPair.h"

#include <QElapsedTimer>
#include <QTest>

#include <sys/resource.h>

std::string modemSettings(const QString& com1, const std::string& modemKeys, const QString& com2) {
    std::string text = "[Ports]\r\nCOM1=" + com1.toStdString() + "\r\n";
    if (!com2.isEmpty())
        text += "COM2=" + com2.toStdString() + "\r\n";
    return text + "[Modem]\r\n" + modemKeys;
}

qint64 cpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

QStringList serveModem(SimulatedModem& modem, PtyPair& pty, int ms, int untilLines) {
    QElapsedTimer served;
    served.start();
    while (served.elapsed() < ms && (untilLines < 0 || static_cast<int>(modem.lines().size()) < untilLines)) {
        modem.service(pty.masterFd());
        QTest::qWait(5);
    }
    QStringList lines;
    for (const std::string& line : modem.lines())
        lines << QString::fromStdString(line);
    return lines;
}
