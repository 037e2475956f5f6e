#pragma once

#include <QProcess>
#include <QString>

// Another program that holds a serial device open: the test program itself, started again with
// "--hold DEVICE". A test program's main() hands such a run to runHolder before anything else.
class PortHolder {
public:
    static bool isHolderRun(int argc, char** argv);
    // Opens the device, says "held" (or "failed") and keeps it until standard input ends.
    static int runHolder(int argc, char** argv);

    ~PortHolder();
    // Starts the other program; true once it holds the device.
    bool hold(const QString& device);
    // Lets it close the device and end; true once it has.
    bool release();
    // Ends it without closing anything, as a crash would.
    bool kill();
    // The other program's process id, and its name as the system shows it.
    qint64 pid() const { return m_process.processId(); }
    static QString programName();

private:
    QProcess m_process;
};
