// A simulated Hayes modem on a pseudo-terminal, to dial against without hardware: point COM1 (section "Ports" of
// the settings file) at the device path printed on the first line.

#include "modemsim/SimulatedModem.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) {
    stopRequested = 1;
}

void usage(std::FILE* out) {
    std::fputs("Usage: dialdex-modemsim [--busy N] [--quiet] [--link PATH]\n"
               "Opens a pseudo-terminal, prints its device path and answers it like a Hayes modem.\n"
               "  --busy N     answer each call's first N dials with BUSY, then CONNECT (default 0)\n"
               "  --quiet      print only the device path, not the lines received and the answers\n"
               "  --link PATH  also make PATH a symbolic link to the device (removed on exit)\n",
               out);
}

void makeRaw(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
}

std::string printable(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    int busy = 0;
    bool quiet = false;
    std::string link;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--busy" && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || n < 0 || n > 1000000) {
                std::fprintf(stderr, "dialdex-modemsim: --busy needs a count of 0 or more\n");
                return 2;
            }
            busy = static_cast<int>(n);
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--link" && i + 1 < argc) {
            link = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else {
            usage(stderr);
            return 2;
        }
    }

    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("dialdex-modemsim: openpty");
        return 1;
    }
    // Raw on both ends: bytes pass unchanged and nothing is echoed while the program has the port closed. The
    // slave stays open here, as an attached modem would, so the master does not see a hang-up at every close.
    makeRaw(master);
    makeRaw(slave);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    if (!link.empty()) {
        ::unlink(link.c_str());
        if (::symlink(name, link.c_str()) != 0) {
            std::perror("dialdex-modemsim: --link");
            return 1;
        }
    }

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("%s\n", name);

    SimulatedModem modem;
    modem.setBusyCount(busy);
    if (!quiet) {
        modem.setLineHandler([](const std::string& line, const std::string& result) {
            std::printf("> %s\n", printable(line).c_str());
            if (!result.empty())
                std::printf("< %s\n", result.c_str());
        });
    }

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    std::signal(SIGHUP, requestStop);

    int status = 0;
    while (!stopRequested) {
        pollfd pfd{master, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, 500);
        if (ready < 0 && errno != EINTR) {
            std::perror("dialdex-modemsim: poll");
            status = 1;
            break;
        }
        if (ready > 0 && !modem.service(master)) {
            std::perror("dialdex-modemsim: read");
            status = 1;
            break;
        }
    }

    if (!link.empty())
        ::unlink(link.c_str());
    ::close(slave);
    ::close(master);
    return status;
}
