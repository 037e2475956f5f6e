#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A Hayes modem on the far side of a serial line, enough to try dialling against: lines end at a carriage return
// (line feeds are dropped), the commands start at the first "AT", and each command line gets one verbal result
// framed by CR LF. A dial ("D") is answered "BUSY" busyCount() times, then "CONNECT"; the count starts again
// after each "CONNECT". A dial ended by ";" returns to command mode and so gets "OK" instead of "CONNECT". Every
// other command line gets "OK", a line without "AT" gets nothing. There is no echo and no data mode.
class SimulatedModem {
public:
    // Told of every line received (without its carriage return) and the result sent for it ("" for none).
    using LineHandler = std::function<void(const std::string& line, const std::string& result)>;

    int busyCount() const { return m_busyCount; }
    void setBusyCount(int count);
    void setLineHandler(LineHandler handler) { m_lineHandler = std::move(handler); }

    // Takes bytes as they come off the line (a line may arrive in pieces) and returns the bytes to send back.
    std::string receive(std::string_view bytes);
    // Reads what the pseudo-terminal master fd has (it must be non-blocking) and writes the answers to it.
    // False once the fd fails for good.
    bool service(int masterFd);

    // Every line received so far, oldest first.
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    std::string resultFor(const std::string& line);
    std::string dialResult(bool backToCommandMode);

    int m_busyCount = 0;
    int m_busyLeft = 0;
    std::string m_partial;
    std::vector<std::string> m_lines;
    LineHandler m_lineHandler;
};
