#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <netinet/in.h>

class QSocketNotifier;

// The far end of the calls a software modem (iaxmodem) places over IAX2, on UDP at 127.0.0.1: a peer that answers
// a new call with ACCEPT and then, a given number of times, BUSY, and after that rings until the modem hangs up.
// Only what the modem needs: NEW, ACCEPT, the BUSY and RINGING control frames, HANGUP, PING and LAGRQ, and an
// ACK for every full frame. It runs on the Qt event loop of the test.
class Iax2Peer : public QObject {
public:
    struct Call {
        QString number;
        bool busy = false;
        bool hungUp = false;
    };

    Iax2Peer();
    ~Iax2Peer() override;

    bool isValid() const { return m_socket >= 0; }
    // The UDP port the peer listens on.
    int port() const { return m_port; }
    // The next count calls are answered busy.
    void setBusyCount(int count) { m_busyLeft = count; }
    // Every call placed so far, oldest first.
    const QList<Call>& calls() const { return m_calls; }

private:
    struct Leg {
        sockaddr_in address{};
        quint16 theirCall = 0;
        quint16 ourCall = 0;
        quint8 outSeq = 0;
        quint8 inSeq = 0;
        qint64 started = 0;
        int call = -1;
    };

    void receive();
    void handle(const sockaddr_in& from, const QByteArray& frame);
    void send(Leg& leg, quint8 type, quint8 subclass, const QByteArray& elements = {}, bool counted = true,
              quint32 timestamp = 0);
    Leg* legFor(const sockaddr_in& from, quint16 theirCall, quint16 ourCall);

    int m_socket = -1;
    int m_port = 0;
    QSocketNotifier* m_notifier = nullptr;
    int m_busyLeft = 0;
    quint16 m_nextCall = 100;
    QList<Leg> m_legs;
    QList<Call> m_calls;
};
