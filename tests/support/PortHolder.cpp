#include "support/PortHolder.h"

#include "io/CommPort.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

using dialdex::CommPort;

bool PortHolder::isHolderRun(int argc, char** argv) {
    return argc == 3 && qstrcmp(argv[1], "--hold") == 0;
}

int PortHolder::runHolder(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    CommPort port;
    port.setDevicePaths({QString::fromLocal8Bit(argv[2]), "", "", ""});
    std::puts(port.OpenPort() ? "held" : "failed");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}

PortHolder::~PortHolder() {
    if (m_process.state() != QProcess::NotRunning)
        kill();
}

bool PortHolder::hold(const QString& device) {
    m_process.start(QCoreApplication::applicationFilePath(), {"--hold", device});
    return m_process.waitForReadyRead(10000) && m_process.readLine().trimmed() == "held";
}

bool PortHolder::release() {
    m_process.closeWriteChannel();
    return m_process.waitForFinished(10000);
}

QString PortHolder::programName() {
    // The kernel keeps the first 15 bytes of a program's name.
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15);
}

bool PortHolder::kill() {
    m_process.kill();
    return m_process.waitForFinished(10000);
}
