// Feeds arbitrary links to the parser and checks that whatever it accepts is only dial characters, never more
// than it allows, and that whatever it refuses is refused with a message naming the link.
#include "core/DialdexError.h"
#include "core/TelLink.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace dialdex;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view link(reinterpret_cast<const char*>(data), size);
    try {
        const std::string number = telLinkNumber(link);
        check(!number.empty() && number.size() <= MaxLinkNumberLength);
        for (size_t i = 0; i < number.size(); ++i)
            check(isDialCharacter(number[i]) && (number[i] != '+' || i == 0));
    } catch (const DialdexError& error) {
        const std::string message = error.what();
        check(message.rfind("Cannot dial " + shownLink(link) + ": ", 0) == 0);
        // A message shows no control character, whatever the link held.
        for (const char c : message)
            check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    }
    return 0;
}
