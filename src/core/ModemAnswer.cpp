#include "core/ModemAnswer.h"

#include "core/Blanks.h"

#include <algorithm>

namespace dialdex {

namespace {

struct ResultWords {
    ModemResult result;
    std::string_view words;
    int number;
};

constexpr ResultWords Results[] = {
    {ModemResult::Ok, "OK", 0},       {ModemResult::Connect, "CONNECT", 1},
    {ModemResult::Ring, "RING", 2},   {ModemResult::NoCarrier, "NO CARRIER", 3},
    {ModemResult::Error, "ERROR", 4}, {ModemResult::NoDialtone, "NO DIALTONE", 6},
    {ModemResult::Busy, "BUSY", 7},   {ModemResult::NoAnswer, "NO ANSWER", 8},
};

// How many sent lines may still be echoed: more are never on the line at once.
constexpr size_t MaxEchoes = 8;

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

std::string_view modemResultWords(ModemResult result) {
    for (const ResultWords& r : Results)
        if (r.result == result)
            return r.words;
    return {};
}

std::optional<ModemResult> modemResultOfLine(std::string_view line) {
    line = trimBlanks(line);
    if (line.empty())
        return std::nullopt;
    if (std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if (line.size() > 2)
            return std::nullopt;
        const int number = line.size() == 1 ? line[0] - '0' : (line[0] - '0') * 10 + (line[1] - '0');
        // 5 and 10 upwards are CONNECT at a given speed.
        if (number == 5 || number >= 10)
            return ModemResult::Connect;
        for (const ResultWords& r : Results)
            if (r.number == number)
                return r.result;
        return std::nullopt;
    }
    if (line == "NO DIAL TONE")
        return ModemResult::NoDialtone;
    // CONNECT carries the speed and protocol after it: "CONNECT 33600/ARQ".
    if (line.substr(0, 8) == "CONNECT ")
        return ModemResult::Connect;
    for (const ResultWords& r : Results)
        if (line == r.words)
            return r.result;
    return std::nullopt;
}

void ModemAnswerReader::sent(std::string_view line) {
    m_echoes.emplace_back(trimBlanks(line));
    if (m_echoes.size() > MaxEchoes)
        m_echoes.pop_front();
}

std::vector<ModemResult> ModemAnswerReader::read(std::string_view chunk) {
    std::vector<ModemResult> results;
    bool whole = m_atLineStart;
    size_t start = 0;
    while (start <= chunk.size()) {
        size_t end = start;
        while (end < chunk.size() && !isLineEnd(chunk[end]))
            ++end;
        // The chunk's last piece ends with the chunk, which is read by itself; the next chunk does not start a line.
        const std::string_view line = trimBlanks(chunk.substr(start, end - start));
        if (whole && !line.empty()) {
            const auto echo = std::find(m_echoes.begin(), m_echoes.end(), line);
            if (echo != m_echoes.end())
                m_echoes.erase(m_echoes.begin(), echo + 1);
            else if (const auto result = modemResultOfLine(line))
                results.push_back(*result);
        }
        if (end == chunk.size())
            break;
        start = end + 1;
        whole = true;
    }
    if (!chunk.empty())
        m_atLineStart = isLineEnd(chunk.back());
    return results;
}

} // namespace dialdex
