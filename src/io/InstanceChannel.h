#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace dialdex {

// One running copy of a program: a later start hands its request to the copy that listens on a local socket, or,
// when none does, becomes that copy. The socket lies in the user's runtime folder, is made for the user alone,
// and each end also checks that the other runs as the same user. What arrives is outside input all the same: the
// receiver validates it as it would its own arguments.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        HandedOver,   // a running copy took the request
        Listening,    // none runs: this one listens from now on
        NotAnswering, // one runs but did not take the request in time
        Alone,        // no socket can be had: this one runs without
    };

    // The longest request passed on; a longer one is cut.
    static constexpr int MaxRequestSize = 4096;

    // socketPath: the socket's full path; empty makes a channel that is always Alone.
    explicit InstanceChannel(QString socketPath, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The socket of the given name in the user's runtime folder (see dialdex::runtimeFolder: $XDG_RUNTIME_DIR, else
    // /tmp/runtime-<user> as Qt has it, else a private folder the starts share), or empty when there is no such
    // folder for this user. What the user must hear about the folder goes to note.
    static QString socketPathFor(const QString& name, QString* note = nullptr);

    // Hands the request to the copy listening on the socket, or takes the socket when none does (a socket left
    // by a copy that crashed is replaced). A lock file beside the socket keeps two starts from both taking it.
    Outcome handOverOrListen(const QByteArray& request);

    // Later starts no longer find this copy: its socket goes.
    void stopListening();

    // A request as it goes over the socket: its length in four bytes, high byte first, then its bytes, cut to
    // MaxRequestSize.
    static QByteArray framed(const QByteArray& request);

signals:
    // A later start's request, as it was sent.
    void requested(const QByteArray& request);

private:
    enum class Attempt { Taken, NoCopy, NotAnswering, Foreign };
    Attempt handOver(const QByteArray& request);
    bool listen();
    void acceptConnection();
    void readRequest(QLocalSocket* socket);

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};

} // namespace dialdex
