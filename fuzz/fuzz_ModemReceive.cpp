// Any bytes from the modem, arriving in polls of any size up to what one poll reads (255 bytes), read by the one
// answer reader: the echo of what was sent is never an answer, a result comes only from a line the chunk holds, and
// the same bytes always give the same results.
//
// Input: a byte for the poll size, the rest is what the modem sends.
#include "FuzzSupport.h"

#include "core/DialLine.h"
#include "core/ModemAnswer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using fuzzsupport::check;

namespace {

constexpr size_t PollBytes = 255;

std::vector<std::vector<dialdex::ModemResult>> readAll(std::string_view sent, size_t pollSize,
                                                       const std::string& dialLine) {
    dialdex::ModemAnswerReader reader;
    reader.sent(dialLine);
    std::vector<std::vector<dialdex::ModemResult>> polls;
    while (!sent.empty()) {
        const std::string_view chunk = sent.substr(0, pollSize);
        sent.remove_prefix(chunk.size());
        polls.push_back(reader.read(chunk));
    }
    return polls;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t pollSize = 1 + data[0] % PollBytes;
    const std::string_view sent(reinterpret_cast<const char*>(data) + 1, size - 1);
    // A phone cell holding a result code's words: its echo must never count.
    const std::string dialLine = dialdex::buildDialLine("DT", "9", "0171 BUSY 7");
    {
        dialdex::ModemAnswerReader reader;
        reader.sent(dialLine);
        check(reader.read("\r" + dialLine + "\r").empty());
    }

    const auto polls = readAll(sent, pollSize, dialLine);
    check(polls == readAll(sent, pollSize, dialLine));
    std::string_view rest = sent;
    for (const auto& results : polls) {
        const std::string_view chunk = rest.substr(0, pollSize);
        rest.remove_prefix(chunk.size());
        for (const dialdex::ModemResult result : results) {
            // A result's words or a number stand in the chunk itself.
            const std::string_view words = dialdex::modemResultWords(result);
            const bool named = chunk.find(words.substr(0, 2)) != std::string_view::npos ||
                               chunk.find_first_of("0123456789") != std::string_view::npos;
            check(named);
        }
        check(results.size() <= chunk.size());
    }
    return 0;
}
