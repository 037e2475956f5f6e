#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A Hayes modem on the far side of a serial line, strict enough to try a program against.
//
// Like a real one it echoes what it receives (ATE0/ATE1), answers in words framed by CR LF or in numbers ended
// by CR (ATV1/ATV0), stays silent with ATQ1, and ATZ resets all three and hangs up. A line ends at a carriage
// return; line feeds are echoed but not part of it, backspace takes back a character; the commands start at the
// first "AT" (a line without one gets no answer) and the line gets one result, after its last command.
//
// A dial ("D") ending in ";" dials and returns to command state with the call up, so the rest of the line runs
// (ATDT555;H0 dials, then hangs up) and the line gets OK; setRejectAfterDial makes such a line with more commands
// after the ";" get ERROR and dial nothing, as software modems on spandsp's AT interpreter do. A dial without
// ";" is a call that waits for the far end: the first busyCount() dials of each call get BUSY, then the call gets
// answer() (CONNECT by default), and the next dial starts a new call. NO DIALTONE and ERROR as answer() come to
// every dial. A call that was answered, or dialled with ";", is up until ATH, ATH0 or ATZ; a dial while it is up
// dials more digits. There is no data mode: after CONNECT the modem stays in command state.
//
// With an answer delay a dial's result comes that much later; a character that arrives meanwhile ends the
// attempt with NO CARRIER and is then taken as usual. With a reset time the modem is deaf for that long after ATZ,
// as many real modems are: what arrives meanwhile is lost, unechoed.
class SimulatedModem {
public:
    enum class Result { Ok, Connect, Ring, NoCarrier, Error, NoDialtone, Busy, NoAnswer };
    using Clock = std::chrono::steady_clock;

    // Told of every line received (without its carriage return) and the result it got ("" for none), once the
    // result is known.
    using LineHandler = std::function<void(const std::string& line, const std::string& result)>;

    // The result's words ("NO CARRIER") and its number ("3").
    static std::string verbalResult(Result result);
    static int numericResult(Result result);
    // The result for a word as a user writes it: "no carrier", "NO-CARRIER", "busy"; false when none matches.
    static bool resultNamed(std::string_view name, Result& result);

    int busyCount() const { return m_busyCount; }
    void setBusyCount(int count);
    Result answer() const { return m_answer; }
    // What a call gets once its busy answers are used up: Connect, NoCarrier, NoAnswer, NoDialtone or Error.
    void setAnswer(Result result) { m_answer = result; }
    void setAnswerDelay(std::chrono::milliseconds delay) { m_answerDelay = delay; }
    void setResetTime(std::chrono::milliseconds time) { m_resetTime = time; }
    void setRejectAfterDial(bool reject) { m_rejectAfterDial = reject; }
    void setLineHandler(LineHandler handler) { m_lineHandler = std::move(handler); }

    // Takes bytes as they come off the line (a line may arrive in pieces) and returns the bytes to send back now.
    std::string receive(std::string_view bytes);
    // What has become due by now of a delayed answer.
    std::string due();
    // Milliseconds until a delayed answer is due, or -1 when none is waiting.
    int msUntilDue() const;
    // Reads what the pseudo-terminal master fd has (it must be non-blocking) and writes the answers, and what
    // has become due, to it. False once the fd fails for good.
    bool service(int masterFd);

    // Every line received so far, oldest first.
    const std::vector<std::string>& lines() const { return m_lines; }
    bool echoOn() const { return m_echo; }
    bool verbose() const { return m_verbose; }
    bool callUp() const { return m_callUp; }

private:
    // Where a command line stands: finished with a result, or waiting for a dial to complete.
    struct Run {
        std::string line;
        size_t next = 0;
        bool waiting = false;
        Result result = Result::Ok;
    };

    void takeChar(char c, std::string& out);
    void endLine(std::string& out);
    // Runs commands from run.next until the line ends, an error, or a dial that has to wait.
    void runCommands(Run& run);
    bool dial(Run& run);
    void finish(const Run& run, std::string& out);
    std::string framed(Result result) const;
    void reset();
    void hangUp() { m_callUp = false; }

    int m_busyCount = 0;
    int m_busyLeft = 0;
    Result m_answer = Result::Connect;
    std::chrono::milliseconds m_answerDelay{0};
    std::chrono::milliseconds m_resetTime{0};
    Clock::time_point m_deafUntil;
    bool m_rejectAfterDial = false;

    bool m_echo = true;
    bool m_verbose = true;
    bool m_quiet = false;
    bool m_callUp = false;

    std::string m_partial;
    std::vector<std::string> m_lines;
    LineHandler m_lineHandler;

    // A line whose dial waits for its answer, and when the answer is due.
    bool m_waiting = false;
    Run m_waitingRun;
    Result m_dialResult = Result::Ok;
    Clock::time_point m_dueAt;
};
