#pragma once

#include <stdexcept>
#include <string>

namespace dialdex {

// A failure that ends the running command; its message is shown to the user in the error box.
class DialdexError : public std::runtime_error {
public:
    explicit DialdexError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace dialdex
