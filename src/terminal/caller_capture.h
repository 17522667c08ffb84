// A terminal whose caller is a string: what a screen sends the caller is kept instead, so that a
// screen can be drawn for a file (the scores export's top-ten bulletin) with the door's own bytes.
#pragma once

#include <string>

#include "terminal/terminal.h"

namespace mp {

// From now until the line is closed, bytes for the caller are appended to sink (which must
// outlive that), as a caller with a live carrier would get them.
void CaptureCallerBytes(Terminal& t, std::string& sink);

}  // namespace mp
