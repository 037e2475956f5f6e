#pragma once

#include "core/DialCharacters.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace dialdex {

// A link from another program (a browser, a mail program) is outside input: only the link set of
// core/DialCharacters ever reaches the modem from one.

// The most dial characters a link may ask for: longer than any phone number with an extension, short enough that
// the dial line around it is never cut.
constexpr size_t MaxLinkNumberLength = 40;

// What an extension (";ext=") is dialled after: two Hayes pauses (S8 seconds each, two by default), time for the
// far end to answer before the digits go out as tones.
constexpr std::string_view ExtensionPause = ",,";

// The number a "tel:" link (RFC 3966) or a "callto:" link asks to dial, as dial characters only; both are also
// written with "//" after the colon. Visual separators are dropped and percent-escapes decoded, and a "(0)" right
// after the country code (the trunk prefix written for callers inside the country) is left out. Of the
// parameters only two change what is dialled: ";ext=" is dialled after a pause, and a ";phone-context=" that is
// a global number prefix is put before a local number (one that is a domain name leaves the number as it is).
// Every other well-formed parameter (isub, tgrp, npdi, rn, cic, enumdi, ...) means nothing on an analogue line and
// is left out. Anything else is refused: throws DialdexError naming the link.
std::string telLinkNumber(std::string_view link);

// The link as a message may show it: bytes that are not printable ASCII as %XX, and a long link cut.
std::string shownLink(std::string_view link);

} // namespace dialdex
