#pragma once

#include <QByteArray>
#include <QString>

#include <termios.h>

class SimulatedModem;

// A pseudo-terminal pair standing in for a serial line: the program opens the slave device by its path, the test
// plays the modem on the master. The line is raw unless the pair is made with SlaveMode::Default, which leaves it
// in the mode a new pseudo-terminal has (canonical, with echo), as software modems such as iaxmodem leave theirs. The
// pair keeps a slave descriptor of its own, like a modem that stays attached, so the master never sees a hang-up
// between the program's opens.
class PtyPair {
public:
    enum class SlaveMode { Raw, Default };

    explicit PtyPair(SlaveMode slaveMode = SlaveMode::Raw);
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    int masterFd() const { return m_master; }

    // From now on every byte read from the program also goes to the modem, whose answers (and echo) go back to
    // the program as a real modem's would, while the test still reads exactly what the program sent. Answers that
    // find no room on the line are lost, as they would be on a real one. Null detaches it.
    void attach(SimulatedModem* modem) { m_modem = modem; }

    // Waits up to timeoutMs for count bytes from the program, running the Qt event loop meanwhile so its timers
    // and notifiers work; returns what came, fewer bytes on a timeout, never more than count.
    QByteArray read(int count, int timeoutMs = 5000);
    // Runs the event loop for waitMs and returns every byte that came meanwhile.
    QByteArray readFor(int waitMs);
    // Sends bytes to the program, as the modem would.
    bool write(const QByteArray& bytes);
    // The line settings as the program left them, and a way to change them behind its back.
    termios lineSettings() const;
    bool setLineSettings(const termios& settings);
    // The line takes no byte from the program, as a modem that never raises CTS (a pseudo-terminal has no CTS:
    // its output is stopped instead), or takes them again.
    void stopOutput(bool stopped);
    // The device vanishes, as when a USB modem is unplugged.
    void closeMaster();

private:
    QByteArray readSome(int max, int waitMs);
    void answer(const std::string& reply);

    SimulatedModem* m_modem = nullptr;
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};
