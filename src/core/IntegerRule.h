#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dialdex {

// How every integer and flag setting is read from its text.

// Leading blanks, an optional sign, then "$" and 1 to 8 hex digits (taken as a 32-bit pattern) or decimal
// digits that fit a signed 32-bit integer; nothing may follow. Anything else gives no value.
std::optional<int32_t> convertInteger(std::string_view text);

// As convertInteger, but a leading "0x" or "0X" counts as "$", and a text that does not convert gives the default.
int32_t readIntegerText(std::string_view text, int32_t defaultValue);

// The low 16 bits as a signed value: integer settings are kept at that width.
int16_t low16(int32_t value);

} // namespace dialdex
