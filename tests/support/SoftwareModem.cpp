#include "support/SoftwareModem.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// iaxmodem takes a configuration name only, and reads it from here.
const QString ConfigFolder = QStringLiteral("/etc/iaxmodem");

// A UDP port on 127.0.0.1 that nothing uses just now, for the modem's own end of its calls.
int freeUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

QString ownerName() {
    const passwd* user = ::getpwuid(::getuid());
    const group* grp = ::getgrgid(::getgid());
    return QString("%1:%2").arg(user ? user->pw_name : "root", grp ? grp->gr_name : "root");
}

} // namespace

QString SoftwareModem::missing() {
    if (QStandardPaths::findExecutable("iaxmodem").isEmpty())
        return "iaxmodem is not installed (scripts/install-deps installs Debian's iaxmodem)";
    if (!QDir(ConfigFolder).exists())
        return ConfigFolder + " is missing (it comes with Debian's iaxmodem)";
    return {};
}

SoftwareModem::SoftwareModem(int peerPort) : m_peerPort(peerPort) {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

SoftwareModem::~SoftwareModem() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool SoftwareModem::start(QString& why) {
    const QString config = QString("device %1\n"
                                   "owner %2\n"
                                   "mode 600\n"
                                   "port %3\n"
                                   "refresh 0\n"
                                   "server 127.0.0.1:%4\n"
                                   "peername dialdex\n"
                                   "secret dialdex\n"
                                   "cidname Dialdex\n"
                                   "cidnumber 100\n"
                                   "codec slinear\n")
                               .arg(devicePath(), ownerName())
                               .arg(freeUdpPort())
                               .arg(m_peerPort);
    m_folder.writeFile("modem.conf", config.toStdString());
    // The name is taken below the configuration folder; a relative path from there reaches ours.
    m_process.start(QStandardPaths::findExecutable("iaxmodem"), {"../.." + m_folder.path() + "/modem.conf"});
    if (!m_process.waitForStarted(5000)) {
        why = "iaxmodem did not start: " + m_process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(devicePath())) {
        if (deadline.hasExpired() || m_process.waitForFinished(50)) {
            why = "iaxmodem did not make its device: " + QString::fromLocal8Bit(m_process.readAll());
            return false;
        }
    }
    return true;
}
