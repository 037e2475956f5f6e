#pragma once

#include <string_view>

namespace dialdex {

// True when a chunk the modem sent holds "BUSY", the one answer the program acts on (it dials again). Each chunk
// is looked at alone: a "BUSY" split over two polls is not seen.
constexpr bool answerIsBusy(std::string_view chunk) {
    return chunk.find("BUSY") != std::string_view::npos;
}

} // namespace dialdex
