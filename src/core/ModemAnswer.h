#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialdex {

// The final result codes of a Hayes modem, in words (ATV1) or in numbers (ATV0).
enum class ModemResult { Ok, Connect, Ring, NoCarrier, Error, NoDialtone, Busy, NoAnswer };

// The result code's words, as a verbose modem sends them.
std::string_view modemResultWords(ModemResult result);

// A whole line of the modem's answer as a result code, or none: the words alone ("BUSY", "CONNECT 33600"), or a
// result number alone; blanks around them do not count.
std::optional<ModemResult> modemResultOfLine(std::string_view line);

// The one reader of what the modem sends: redial and the status line both hear the modem through it.
//
// Result codes count only as whole lines of the answer, never inside the echo of a line we sent (a phone cell
// holding "BUSY" is echoed inside the dial line). Each chunk is read by itself, as the poll hands it over: a line
// that began in an earlier chunk is not a whole line here, so an answer split over two polls is not seen.
class ModemAnswerReader {
public:
    // A command line just sent, without its carriage return: its echo is not an answer.
    void sent(std::string_view line);
    // The result codes among the chunk's lines, in the order they came.
    std::vector<ModemResult> read(std::string_view chunk);

private:
    // The lines sent whose echo may still come, oldest first; a few at most.
    std::deque<std::string> m_echoes;
    // The last chunk ended at a line end (or nothing came yet), so the next one starts a whole line.
    bool m_atLineStart = true;
};

} // namespace dialdex
