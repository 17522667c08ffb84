// The sysop's terminal: the door's controlling terminal, when it is not the caller's line.
#pragma once

#include "port/line_choice.h"

namespace mp {

// The sysop's terminal opened on its own (non-blocking, so a terminal that stops reading costs
// frames of the console, never the caller's visit); -1 when the door has none, or when it is the
// caller's line (a BBS that starts the door on a pty makes it both).
int OpenSysopTerminal(const LineChoice& choice);

}  // namespace mp
