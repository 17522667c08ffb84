// The RLogin layer over a caller's line, for a door server that a BBS reached by RLogin: once the
// start has been read (host/rlogin_start.h), the client may still send window-size messages
// (two 0xFF bytes, "ss", then rows, columns and the pixel sizes, two bytes each), which are taken
// out of what the caller sends; a BBS passing its telnet caller's Enter through sends CR NUL (or
// CR LF), which becomes the one CR the line editor waits for. Output is not changed.
#pragma once

#include <memory>
#include <string>

#include "port/line.h"

namespace mp {

// Wraps inner, taking ownership. arrived: caller bytes read with the start, given to the door
// first, through the same filter.
std::unique_ptr<Line> MakeRloginLine(std::unique_ptr<Line> inner, std::string arrived = "");

}  // namespace mp
