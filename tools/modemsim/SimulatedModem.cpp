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

void skipDigits(const std::string& s, size_t& i) {
    while (i < s.size() && isDigit(s[i]))
        ++i;
}

} // namespace

void SimulatedModem::setBusyCount(int count) {
    m_busyCount = std::max(0, count);
    m_busyLeft = m_busyCount;
}

std::string SimulatedModem::receive(std::string_view bytes) {
    std::string reply;
    for (const char c : bytes) {
        if (c == '\n')
            continue;
        if (c != '\r') {
            m_partial += c;
            continue;
        }
        const std::string line = std::move(m_partial);
        m_partial.clear();
        m_lines.push_back(line);
        const std::string result = resultFor(line);
        if (!result.empty())
            reply += "\r\n" + result + "\r\n";
        if (m_lineHandler)
            m_lineHandler(line, result);
    }
    return reply;
}

std::string SimulatedModem::resultFor(const std::string& line) {
    size_t i = commandStart(line);
    if (i == std::string::npos)
        return {};
    // Walks the commands only far enough to find a dial: "&D2" or "S7=30" are not one.
    while (i < line.size()) {
        const char c = upper(line[i++]);
        if (c == 'D') {
            const size_t end = line.find(';', i);
            return dialResult(end != std::string::npos);
        }
        if (c == '&' || c == '\\' || c == '%') {
            if (i < line.size())
                ++i;
        } else if (c == 'S') {
            skipDigits(line, i);
            if (i < line.size() && (line[i] == '=' || line[i] == '?'))
                ++i;
        }
        skipDigits(line, i);
    }
    return "OK";
}

std::string SimulatedModem::dialResult(bool backToCommandMode) {
    if (m_busyLeft > 0) {
        --m_busyLeft;
        return "BUSY";
    }
    m_busyLeft = m_busyCount;
    return backToCommandMode ? "OK" : "CONNECT";
}

bool SimulatedModem::service(int masterFd) {
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(masterFd, buffer, sizeof buffer);
        if (n > 0) {
            const std::string reply = receive(std::string_view(buffer, static_cast<size_t>(n)));
            size_t done = 0;
            while (done < reply.size()) {
                const ssize_t w = ::write(masterFd, reply.data() + done, reply.size() - done);
                if (w <= 0 && errno != EINTR)
                    break; // nobody takes the answer: a real modem's would be lost as well
                if (w > 0)
                    done += static_cast<size_t>(w);
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EIO: no program has the line open just now.
        return n == 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EIO;
    }
}
