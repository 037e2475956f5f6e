#include "modemsim/SimulatedModem.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include <unistd.h>

namespace {

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Where the command letters start: after the first "AT" in either case, or npos.
size_t commandStart(const std::string& line) {
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        if (upper(line[i]) == 'A' && upper(line[i + 1]) == 'T')
            return i + 2;
    }
    return std::string::npos;
}

// The number at i (0 when there is none), and i moved past it.
int number(const std::string& s, size_t& i) {
    int n = 0;
    while (i < s.size() && isDigit(s[i])) {
        n = std::min(n * 10 + (s[i] - '0'), 99999);
        ++i;
    }
    return n;
}

bool blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

struct ResultName {
    SimulatedModem::Result result;
    const char* words;
    int number;
};

constexpr ResultName ResultNames[] = {
    {SimulatedModem::Result::Ok, "OK", 0},       {SimulatedModem::Result::Connect, "CONNECT", 1},
    {SimulatedModem::Result::Ring, "RING", 2},   {SimulatedModem::Result::NoCarrier, "NO CARRIER", 3},
    {SimulatedModem::Result::Error, "ERROR", 4}, {SimulatedModem::Result::NoDialtone, "NO DIALTONE", 6},
    {SimulatedModem::Result::Busy, "BUSY", 7},   {SimulatedModem::Result::NoAnswer, "NO ANSWER", 8},
};

const ResultName& nameOf(SimulatedModem::Result result) {
    for (const ResultName& name : ResultNames) {
        if (name.result == result)
            return name;
    }
    return ResultNames[0];
}

} // namespace

std::string SimulatedModem::verbalResult(Result result) {
    return nameOf(result).words;
}

int SimulatedModem::numericResult(Result result) {
    return nameOf(result).number;
}

bool SimulatedModem::resultNamed(std::string_view name, Result& result) {
    std::string words;
    for (const char c : name)
        words += c == '-' || c == '_' ? ' ' : upper(c);
    for (const ResultName& known : ResultNames) {
        if (words == known.words) {
            result = known.result;
            return true;
        }
    }
    return false;
}

void SimulatedModem::setBusyCount(int count) {
    m_busyCount = std::max(0, count);
    m_busyLeft = m_busyCount;
}

std::string SimulatedModem::receive(std::string_view bytes) {
    std::string out;
    for (const char c : bytes)
        takeChar(c, out);
    return out;
}

void SimulatedModem::takeChar(char c, std::string& out) {
    if (m_resetTime.count() > 0 && Clock::now() < m_deafUntil)
        return;
    if (m_waiting) {
        // Any character ends a dial that is still waiting for its answer.
        m_waiting = false;
        hangUp();
        m_waitingRun.result = Result::NoCarrier;
        finish(m_waitingRun, out);
    }
    if (m_echo)
        out += c;
    if (c == '\n')
        return;
    if (c == '\b' || c == '\x7f') {
        if (!m_partial.empty())
            m_partial.pop_back();
        return;
    }
    if (c != '\r') {
        m_partial += c;
        return;
    }
    endLine(out);
}

void SimulatedModem::endLine(std::string& out) {
    Run run;
    run.line = std::move(m_partial);
    m_partial.clear();
    m_lines.push_back(run.line);
    run.next = commandStart(run.line);
    if (run.next == std::string::npos) {
        if (m_lineHandler)
            m_lineHandler(run.line, std::string());
        return;
    }
    runCommands(run);
    if (run.waiting) {
        m_waiting = true;
        m_waitingRun = run;
        m_dueAt = Clock::now() + m_answerDelay;
        return;
    }
    finish(run, out);
}

void SimulatedModem::runCommands(Run& run) {
    const std::string& s = run.line;
    run.waiting = false;
    const auto fail = [&run, &s] {
        run.result = Result::Error;
        run.next = s.size();
    };
    while (run.next < s.size()) {
        const char c = upper(s[run.next++]);
        if (c == ' ')
            continue;
        if (c == 'D') {
            if (!dial(run))
                return;
            continue;
        }
        if (c == '+') {
            // An extended command runs to the next ";".
            const size_t end = s.find(';', run.next);
            run.next = end == std::string::npos ? s.size() : end + 1;
            continue;
        }
        if (c == '&' || c == '\\' || c == '%') {
            if (run.next < s.size())
                ++run.next;
            number(s, run.next);
            continue;
        }
        if (c == 'S') {
            number(s, run.next);
            if (run.next < s.size() && s[run.next] == '=') {
                ++run.next;
                number(s, run.next);
            } else if (run.next < s.size() && s[run.next] == '?') {
                ++run.next;
            } else {
                fail();
            }
            continue;
        }
        if (c < 'A' || c > 'Z') {
            fail();
            continue;
        }
        const int n = number(s, run.next);
        switch (c) {
        case 'E':
        case 'V':
        case 'Q':
            if (n > 1) {
                fail();
                break;
            }
            (c == 'E' ? m_echo : c == 'V' ? m_verbose : m_quiet) = n == 1;
            break;
        case 'Z':
            reset();
            m_deafUntil = Clock::now() + m_resetTime;
            run.next = s.size();
            break;
        case 'H':
            if (n > 1)
                fail();
            else
                m_callUp = n == 1;
            break;
        default:
            break;
        }
    }
}

bool SimulatedModem::dial(Run& run) {
    const std::string& s = run.line;
    const size_t semicolon = s.find(';', run.next);
    const bool returns = semicolon != std::string::npos;
    if (returns && m_rejectAfterDial && !blank(s.substr(semicolon + 1))) {
        run.result = Result::Error;
        run.next = s.size();
        return false;
    }
    run.next = returns ? semicolon + 1 : s.size();

    Result outcome = Result::Ok;
    if (m_answer == Result::NoDialtone || m_answer == Result::Error) {
        outcome = m_answer;
    } else if (returns) {
        m_callUp = true;
    } else if (m_callUp) {
        outcome = m_answer;
    } else if (m_busyLeft > 0) {
        --m_busyLeft;
        outcome = Result::Busy;
    } else {
        m_busyLeft = m_busyCount;
        outcome = m_answer;
        m_callUp = outcome == Result::Connect;
    }
    if (outcome != Result::Ok && outcome != Result::Connect)
        hangUp();

    if (m_answerDelay.count() > 0) {
        run.waiting = true;
        m_dialResult = outcome;
        return false;
    }
    if (outcome == Result::Ok)
        return true;
    run.result = outcome;
    run.next = s.size();
    return false;
}

std::string SimulatedModem::due() {
    std::string out;
    if (!m_waiting || Clock::now() < m_dueAt)
        return out;
    m_waiting = false;
    Run run = m_waitingRun;
    if (m_dialResult == Result::Ok) {
        runCommands(run);
        if (run.waiting) {
            m_waiting = true;
            m_waitingRun = run;
            m_dueAt = Clock::now() + m_answerDelay;
            return out;
        }
    } else {
        run.result = m_dialResult;
    }
    finish(run, out);
    return out;
}

int SimulatedModem::msUntilDue() const {
    if (!m_waiting)
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_dueAt - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

void SimulatedModem::finish(const Run& run, std::string& out) {
    const std::string result = m_quiet ? std::string() : verbalResult(run.result);
    if (!m_quiet)
        out += framed(run.result);
    if (m_lineHandler)
        m_lineHandler(run.line, result);
}

std::string SimulatedModem::framed(Result result) const {
    if (m_verbose)
        return "\r\n" + verbalResult(result) + "\r\n";
    return std::to_string(numericResult(result)) + "\r";
}

void SimulatedModem::reset() {
    m_echo = true;
    m_verbose = true;
    m_quiet = false;
    hangUp();
}

bool SimulatedModem::service(int masterFd) {
    const auto send = [masterFd](const std::string& reply) {
        size_t done = 0;
        while (done < reply.size()) {
            const ssize_t w = ::write(masterFd, reply.data() + done, reply.size() - done);
            if (w <= 0 && errno != EINTR)
                break; // nobody takes the answer: a real modem's would be lost as well
            if (w > 0)
                done += static_cast<size_t>(w);
        }
    };
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(masterFd, buffer, sizeof buffer);
        if (n > 0) {
            send(receive(std::string_view(buffer, static_cast<size_t>(n))));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        const int error = n < 0 ? errno : 0;
        send(due());
        // EIO: no program has the line open just now.
        return n == 0 || error == EAGAIN || error == EWOULDBLOCK || error == EIO;
    }
}
