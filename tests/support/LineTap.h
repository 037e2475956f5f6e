#pragma once

#include "support/PtyPair.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// A tap on a serial line: a pseudo-terminal of its own, left in the default line mode, that the program opens in
// place of the device, and the device itself, held open raw by the tap. Bytes pass both ways unchanged as they
// come, on the Qt event loop, and the tap keeps what went each way, so a test sees the modem's answers to lines
// the program sends and closes the port after.
class LineTap : public QObject {
public:
    explicit LineTap(const QString& device);
    ~LineTap() override;

    bool isValid() const { return m_line.isValid() && m_device >= 0; }
    // What the program opens.
    QString slavePath() const { return m_line.slavePath(); }
    QByteArray fromProgram() const { return m_fromProgram; }
    QByteArray fromModem() const { return m_fromModem; }
    // Forgets what went so far.
    void clear();

private:
    void pass(int from, int to, QByteArray& record);

    PtyPair m_line{PtyPair::SlaveMode::Default};
    int m_device = -1;
    QSocketNotifier* m_programSide = nullptr;
    QSocketNotifier* m_modemSide = nullptr;
    QByteArray m_fromProgram;
    QByteArray m_fromModem;
};
