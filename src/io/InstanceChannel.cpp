#include "io/InstanceChannel.h"

#include "core/RuntimeFolder.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QVariant>

#include <sys/socket.h>
#include <unistd.h>

namespace dialdex {

namespace {

// Waits on the socket happen at start-up, before any window shows, and are short: a running copy answers at once.
constexpr int ConnectMs = 1000;
constexpr int AnswerMs = 5000;
// A start that holds the lock waits for an answer at most AnswerMs; the next start waits a little longer.
constexpr int LockMs = AnswerMs + 2000;
// A connection that does not send its whole request in this time is dropped, so it holds nothing up.
constexpr int RequestMs = 2000;

constexpr char Taken = 'A';
constexpr int LengthBytes = 4;

// The other end of a local socket runs as this process's user.
bool peerIsThisUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::geteuid();
}

// The request once the whole frame is in; -1 while more is to come, -2 for a frame that is too long.
int frameSize(const QByteArray& buffer) {
    if (buffer.size() < LengthBytes)
        return -1;
    quint32 size = 0;
    for (int i = 0; i < LengthBytes; ++i)
        size = (size << 8) | static_cast<unsigned char>(buffer[i]);
    if (size > static_cast<quint32>(InstanceChannel::MaxRequestSize))
        return -2;
    return buffer.size() - LengthBytes >= static_cast<int>(size) ? static_cast<int>(size) : -1;
}

} // namespace

InstanceChannel::InstanceChannel(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {}

InstanceChannel::~InstanceChannel() = default;

QByteArray InstanceChannel::framed(const QByteArray& request) {
    const QByteArray payload = request.left(InstanceChannel::MaxRequestSize);
    const auto size = static_cast<quint32>(payload.size());
    QByteArray frame;
    for (int shift = 24; shift >= 0; shift -= 8)
        frame += static_cast<char>((size >> shift) & 0xFF);
    return frame + payload;
}

QString InstanceChannel::socketPathFor(const QString& name, QString* note) {
    // Not Qt's runtime folder, which is nothing at all when another user has taken its name.
    const RuntimeFolder folder = runtimeFolder(runtimePlaces());
    if (note)
        *note = QString::fromStdString(folder.note);
    if (folder.path.empty())
        return {};
    return QString::fromStdString(folder.path) + QLatin1Char('/') + name;
}

InstanceChannel::Outcome InstanceChannel::handOverOrListen(const QByteArray& request) {
    if (m_socketPath.isEmpty())
        return Outcome::Alone;
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    if (!lock.tryLock(LockMs))
        return Outcome::Alone;
    switch (handOver(request)) {
    case Attempt::Taken:
        return Outcome::HandedOver;
    case Attempt::NotAnswering:
        return Outcome::NotAnswering;
    case Attempt::Foreign:
        return Outcome::Alone;
    case Attempt::NoCopy:
        break;
    }
    return listen() ? Outcome::Listening : Outcome::Alone;
}

InstanceChannel::Attempt InstanceChannel::handOver(const QByteArray& request) {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(ConnectMs))
        return socket.error() == QLocalSocket::SocketTimeoutError ? Attempt::NotAnswering : Attempt::NoCopy;
    // Not handed to anybody else's program, even one that managed to put a socket here.
    if (!peerIsThisUser(socket)) {
        socket.abort();
        return Attempt::Foreign;
    }
    socket.write(framed(request));
    if (socket.bytesToWrite() > 0 && !socket.waitForBytesWritten(AnswerMs))
        return Attempt::NotAnswering;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(AnswerMs))
            return Attempt::NotAnswering;
    return socket.read(1) == QByteArray(1, Taken) ? Attempt::Taken : Attempt::NotAnswering;
}

bool InstanceChannel::listen() {
    // Under the lock, a socket nobody answers on was left by a copy that ended without removing it.
    QLocalServer::removeServer(m_socketPath);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_socketPath)) {
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::acceptConnection);
    return true;
}

void InstanceChannel::stopListening() {
    delete m_server;
    m_server = nullptr;
}

void InstanceChannel::acceptConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        QTimer::singleShot(RequestMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        readRequest(socket);
    }
}

void InstanceChannel::readRequest(QLocalSocket* socket) {
    QByteArray buffer = socket->property("request").toByteArray() + socket->readAll();
    const int size = frameSize(buffer);
    if (size == -1) {
        socket->setProperty("request", buffer);
        return;
    }
    if (size == -2) {
        socket->abort();
        return;
    }
    const QByteArray request = buffer.mid(LengthBytes, size);
    socket->disconnect(this);
    // Answered before the request is carried out, so the other start ends even while a message box shows here.
    socket->write(QByteArray(1, Taken));
    socket->flush();
    socket->disconnectFromServer();
    emit requested(request);
}

} // namespace dialdex
