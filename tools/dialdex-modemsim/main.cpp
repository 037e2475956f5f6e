// A simulated Hayes modem on a pseudo-terminal, to dial against without hardware: point COM1 (section "Ports" of
// the settings file) at the device path printed on the first line.

#include "modemsim/SimulatedModem.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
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
    std::fputs("Usage: dialdex-modemsim [OPTION]...\n"
               "Opens a pseudo-terminal, prints its device path and answers it like a Hayes modem: it echoes\n"
               "(ATE0/ATE1), answers in words or numbers (ATV1/ATV0), ATZ resets both, and a call is up until\n"
               "ATH, ATH0 or ATZ. A dial ending in \";\" (ATDT123;) returns to command state and gets OK,\n"
               "and commands after the \";\" on the same line run after it (ATDT555;H0 dials, then hangs up).\n"
               "  --busy N             answer the first N dials of each call with BUSY (default 0); a call is\n"
               "                       the dials without \";\" until one is not BUSY\n"
               "  --answer RESULT      what a call gets after its BUSY answers: CONNECT (default),\n"
               "                       \"NO CARRIER\" or \"NO ANSWER\"; \"NO DIALTONE\" or ERROR for every dial\n"
               "  --delay MS           give each dial's result MS milliseconds late (a character meanwhile\n"
               "                       ends the dial with NO CARRIER)\n"
               "  --reset-time MS      ignore what arrives for MS milliseconds after ATZ, as slow real\n"
               "                       modems do\n"
               "  --cts-stuck          take no byte from the line, as a modem that never raises CTS\n"
               "  --vanish-after N     go away after the Nth dial line, as a modem that is unplugged\n"
               "  --reject-after-dial  answer ERROR to a dial line with commands after its \";\", and dial\n"
               "                       nothing, as modems on spandsp's AT interpreter (iaxmodem) do\n"
               "  --raw                put the line in raw mode; by default it is left in the mode a new\n"
               "                       pseudo-terminal has, as software modems leave theirs\n"
               "  --quiet              print only the device path, not the lines received and the answers\n"
               "  --link PATH          also make PATH a symbolic link to the device (removed on exit)\n",
               out);
}

// A count of milliseconds or dials from the command line; false when the text is none.
bool count(const char* text, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return *text != '\0' && *end == '\0' && errno == 0 && value >= 0 && value <= 1000000;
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

// The lines received that dial.
long dialLines(const SimulatedModem& modem) {
    long dials = 0;
    for (const std::string& line : modem.lines()) {
        std::string upper;
        for (const char c : line)
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        dials += upper.find("ATD") != std::string::npos ? 1 : 0;
    }
    return dials;
}

} // namespace

int main(int argc, char** argv) {
    long busy = 0;
    long delayMs = 0;
    long resetMs = 0;
    long vanishAfter = 0;
    bool ctsStuck = false;
    SimulatedModem::Result answer = SimulatedModem::Result::Connect;
    bool rejectAfterDial = false;
    bool raw = false;
    bool quiet = false;
    std::string link;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--busy" && i + 1 < argc) {
            if (!count(argv[++i], busy)) {
                std::fprintf(stderr, "dialdex-modemsim: --busy needs a count of 0 or more\n");
                return 2;
            }
        } else if (arg == "--delay" && i + 1 < argc) {
            if (!count(argv[++i], delayMs)) {
                std::fprintf(stderr, "dialdex-modemsim: --delay needs milliseconds, 0 or more\n");
                return 2;
            }
        } else if (arg == "--reset-time" && i + 1 < argc) {
            if (!count(argv[++i], resetMs)) {
                std::fprintf(stderr, "dialdex-modemsim: --reset-time needs milliseconds, 0 or more\n");
                return 2;
            }
        } else if (arg == "--vanish-after" && i + 1 < argc) {
            if (!count(argv[++i], vanishAfter) || vanishAfter == 0) {
                std::fprintf(stderr, "dialdex-modemsim: --vanish-after needs a count of 1 or more\n");
                return 2;
            }
        } else if (arg == "--cts-stuck") {
            ctsStuck = true;
        } else if (arg == "--answer" && i + 1 < argc) {
            using Result = SimulatedModem::Result;
            if (!SimulatedModem::resultNamed(argv[++i], answer) ||
                (answer != Result::Connect && answer != Result::NoCarrier && answer != Result::NoAnswer &&
                 answer != Result::NoDialtone && answer != Result::Error)) {
                std::fprintf(stderr, "dialdex-modemsim: --answer takes CONNECT, \"NO CARRIER\", \"NO ANSWER\", "
                                     "\"NO DIALTONE\" or ERROR\n");
                return 2;
            }
        } else if (arg == "--reject-after-dial") {
            rejectAfterDial = true;
        } else if (arg == "--raw") {
            raw = true;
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
    // The line settings are the slave's, whichever end sets them. Left as a new pseudo-terminal has them, a
    // program that puts back cooked settings at its close gets the modem's answers echoed into the modem, as it
    // would with a software modem. The slave stays open here, as an attached modem would, so the master does not
    // see a hang-up at every close.
    if (raw)
        makeRaw(slave);
    // A pseudo-terminal has no CTS; stopped output is the same to the program: its writes are taken by nobody.
    if (ctsStuck)
        ::tcflow(slave, TCOOFF);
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
    modem.setBusyCount(static_cast<int>(busy));
    modem.setAnswer(answer);
    modem.setAnswerDelay(std::chrono::milliseconds(delayMs));
    modem.setResetTime(std::chrono::milliseconds(resetMs));
    modem.setRejectAfterDial(rejectAfterDial);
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
        const int due = modem.msUntilDue();
        const int ready = ::poll(&pfd, 1, due >= 0 ? std::min(due + 1, 500) : 500);
        if (ready < 0 && errno != EINTR) {
            std::perror("dialdex-modemsim: poll");
            status = 1;
            break;
        }
        if (ready >= 0 && !modem.service(master)) {
            std::perror("dialdex-modemsim: read");
            status = 1;
            break;
        }
        if (vanishAfter > 0 && dialLines(modem) >= vanishAfter)
            break;
    }

    if (!link.empty())
        ::unlink(link.c_str());
    ::close(slave);
    ::close(master);
    return status;
}
