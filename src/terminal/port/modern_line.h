// The modern-terminal layer over a caller's line, for callers on today's terminal emulators: the
// door's CP437 output leaves as UTF-8, every screen clear also homes the cursor (ESC[2J clears
// without homing on xterm-like terminals), and DEL, which their Backspace key sends, arrives as BS.
// Nothing else changes, so the boards look as they do on a CP437 terminal.
#pragma once

#include <memory>

#include "terminal/port/line.h"

namespace mp {

// Wraps inner, taking ownership.
std::unique_ptr<Line> MakeModernLine(std::unique_ptr<Line> inner);

}  // namespace mp
