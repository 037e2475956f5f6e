// One line as the modem operations send it, on a pseudo-terminal: open the port (lock file and device), queue
// the line, close (the line goes out, the lock file goes). InitModem does this four times in a row.
#include "io/CommPort.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

using dialdex::CommPort;

namespace {

void drain(int master) {
    char buffer[256];
    while (::read(master, buffer, sizeof buffer) > 0) {
    }
}

// Arg 1: with a lock folder; arg 0: a folder that does not exist, so no lock file is written.
void BM_OpenSendClose(benchmark::State& state) {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    QTemporaryDir locks;
    CommPort port;
    port.setLockFolder(state.range(0) ? locks.path() : locks.filePath("absent"));
    port.setDevicePaths({QString::fromLocal8Bit(name), "", "", ""});
    for (auto _ : state) {
        port.OpenPort();
        port.SendText("ATDT555 1234;H0\r");
        port.ClosePort();
        drain(master);
    }
    ::close(slave);
    ::close(master);
}
BENCHMARK(BM_OpenSendClose)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
