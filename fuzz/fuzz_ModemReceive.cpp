// Any bytes from the modem, arriving in polls of any size up to what one poll reads (255 bytes): each poll dials
// again at most once, only for a "BUSY" within that poll's bytes, and nothing is kept from one poll to the next.
//
// Input: a byte for the poll size, the rest is what the modem sends.
#include "FuzzSupport.h"

#include "core/DialLine.h"
#include "core/ModemAnswer.h"

#include <cstdint>
#include <string>
#include <string_view>

using fuzzsupport::check;

namespace {

constexpr size_t PollBytes = 255;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t pollSize = 1 + data[0] % PollBytes;
    std::string_view sent(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string dialLine = dialdex::buildDialLine("DT", "9", "0171 555 0199");
    // The modem echoes what it is sent; an echoed dial line must never count as busy.
    check(!dialdex::answerIsBusy(dialLine + "\r"));

    size_t redials = 0;
    size_t polls = 0;
    while (!sent.empty()) {
        const std::string_view chunk = sent.substr(0, pollSize);
        sent.remove_prefix(chunk.size());
        ++polls;
        const bool redial = dialdex::answerIsBusy(chunk);
        // The chunk alone decides, and a poll sends the dial line once at most.
        check(redial == (std::string(chunk).find("BUSY") != std::string::npos));
        check(dialdex::answerIsBusy(chunk) == redial);
        redials += redial ? 1 : 0;
    }
    check(redials <= polls);
    check(polls <= size);
    return 0;
}
