// The telnet layer over a caller's line, for a door that owns a telnet socket: it negotiates
// binary, suppress-go-ahead and the door's own echo, takes every protocol command out of what the
// caller sends, and escapes the IAC byte in what the door sends.
#pragma once

#include <memory>

#include "port/line.h"

namespace mp {

// Wraps inner (taking ownership) and sends the opening negotiation at once: WILL ECHO, WILL and
// DO SUPPRESS-GO-AHEAD, WILL and DO BINARY. Input: IAC commands and subnegotiations are removed
// (also when split across reads), IAC IAC is one 0xFF, and the caller's CR LF, CR NUL and lone CR
// each become one CR, also when the CR and what follows it come in different reads. Output: each
// 0xFF is doubled; nothing else changes.
std::unique_ptr<Line> MakeTelnetLine(std::unique_ptr<Line> inner);

}  // namespace mp
