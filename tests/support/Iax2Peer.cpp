#include "support/Iax2Peer.h"

#include <QDateTime>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Frame types and subclasses of RFC 5456 that the peer uses.
constexpr quint8 ControlFrame = 4;
constexpr quint8 IaxFrame = 6;
constexpr quint8 ControlRinging = 3;
constexpr quint8 ControlBusy = 5;
constexpr quint8 IaxNew = 1;
constexpr quint8 IaxPing = 2;
constexpr quint8 IaxPong = 3;
constexpr quint8 IaxAck = 4;
constexpr quint8 IaxHangup = 5;
constexpr quint8 IaxAccept = 7;
constexpr quint8 IaxLagRq = 11;
constexpr quint8 IaxLagRp = 12;
constexpr quint8 CalledNumberElement = 1;
constexpr quint8 FormatElement = 9;
constexpr int HeaderSize = 12;

quint16 word(const QByteArray& bytes, int at) {
    return static_cast<quint16>((static_cast<quint8>(bytes[at]) << 8) | static_cast<quint8>(bytes[at + 1]));
}

quint32 longWord(const QByteArray& bytes, int at) {
    return (quint32(word(bytes, at)) << 16) | word(bytes, at + 2);
}

void putWord(QByteArray& bytes, quint16 value) {
    bytes += char(value >> 8);
    bytes += char(value & 0xff);
}

void putLongWord(QByteArray& bytes, quint32 value) {
    putWord(bytes, quint16(value >> 16));
    putWord(bytes, quint16(value & 0xffff));
}

// The value of an information element in a frame's body, or nothing.
QByteArray element(const QByteArray& frame, quint8 wanted) {
    for (int at = HeaderSize; at + 2 <= frame.size();) {
        const quint8 type = static_cast<quint8>(frame[at]);
        const int length = static_cast<quint8>(frame[at + 1]);
        if (at + 2 + length > frame.size())
            break;
        if (type == wanted)
            return frame.mid(at + 2, length);
        at += 2 + length;
    }
    return {};
}

bool sameAddress(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

} // namespace

Iax2Peer::Iax2Peer() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return;
    }
    m_socket = fd;
    m_port = ntohs(address.sin_port);
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &Iax2Peer::receive);
}

Iax2Peer::~Iax2Peer() {
    delete m_notifier;
    if (m_socket >= 0)
        ::close(m_socket);
}

void Iax2Peer::receive() {
    for (;;) {
        char buffer[2048];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = ::recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (n <= 0)
            return;
        handle(from, QByteArray(buffer, static_cast<int>(n)));
    }
}

void Iax2Peer::handle(const sockaddr_in& from, const QByteArray& frame) {
    // Mini frames (audio) have the top bit clear; nothing in them needs an answer.
    if (frame.size() < HeaderSize || !(static_cast<quint8>(frame[0]) & 0x80))
        return;
    const quint16 theirCall = word(frame, 0) & 0x7fff;
    const quint16 ourCall = word(frame, 2) & 0x7fff;
    const quint32 timestamp = longWord(frame, 4);
    const quint8 outSeq = static_cast<quint8>(frame[8]);
    const quint8 type = static_cast<quint8>(frame[10]);
    const quint8 subclass = static_cast<quint8>(frame[11]);

    Leg* leg = legFor(from, theirCall, ourCall);
    if (type == IaxFrame && subclass == IaxNew && !leg) {
        Leg fresh;
        fresh.address = from;
        fresh.theirCall = theirCall;
        fresh.ourCall = m_nextCall++;
        fresh.inSeq = static_cast<quint8>(outSeq + 1);
        fresh.started = QDateTime::currentMSecsSinceEpoch();
        fresh.call = static_cast<int>(m_calls.size());
        Call call;
        call.number = QString::fromLatin1(element(frame, CalledNumberElement));
        call.busy = m_busyLeft > 0;
        m_calls << call;
        m_legs << fresh;
        Leg& added = m_legs.last();
        QByteArray format;
        format += char(FormatElement);
        format += char(4);
        const QByteArray offered = element(frame, FormatElement);
        format += offered.size() == 4 ? offered : QByteArray("\0\0\0\x40", 4);
        send(added, IaxFrame, IaxAccept, format);
        if (call.busy) {
            --m_busyLeft;
            send(added, ControlFrame, ControlBusy);
        } else {
            send(added, ControlFrame, ControlRinging);
        }
        return;
    }
    if (!leg || (type == IaxFrame && subclass == IaxAck))
        return;
    leg->inSeq = static_cast<quint8>(outSeq + 1);
    send(*leg, IaxFrame, IaxAck, {}, false, timestamp);
    if (type != IaxFrame)
        return;
    if (subclass == IaxPing)
        send(*leg, IaxFrame, IaxPong);
    else if (subclass == IaxLagRq)
        send(*leg, IaxFrame, IaxLagRp);
    else if (subclass == IaxHangup && leg->call >= 0)
        m_calls[leg->call].hungUp = true;
}

void Iax2Peer::send(Leg& leg, quint8 type, quint8 subclass, const QByteArray& elements, bool counted,
                    quint32 timestamp) {
    QByteArray frame;
    putWord(frame, 0x8000 | leg.ourCall);
    putWord(frame, leg.theirCall);
    putLongWord(frame, counted ? quint32(QDateTime::currentMSecsSinceEpoch() - leg.started) : timestamp);
    frame += char(leg.outSeq);
    frame += char(leg.inSeq);
    frame += char(type);
    frame += char(subclass);
    frame += elements;
    // An ACK repeats the sequence number it stands beside; every other full frame takes one of its own.
    if (counted)
        ++leg.outSeq;
    ::sendto(m_socket, frame.constData(), static_cast<size_t>(frame.size()), 0,
             reinterpret_cast<const sockaddr*>(&leg.address), sizeof leg.address);
}

Iax2Peer::Leg* Iax2Peer::legFor(const sockaddr_in& from, quint16 theirCall, quint16 ourCall) {
    for (Leg& leg : m_legs) {
        if (sameAddress(leg.address, from) && leg.theirCall == theirCall && (ourCall == 0 || ourCall == leg.ourCall))
            return &leg;
    }
    return nullptr;
}
