// The modern terminal layer over a caller's line, for callers on today's UTF-8 terminals (xterm
// and its kin) with no BBS between them and the door to translate: the door's CP437 leaves as
// UTF-8; every erase of the screen (ESC[2J) is followed by a cursor home (ESC[H), since such a
// terminal erases without homing where ANSI.SYS and BBS terminals home; a DEL from the caller
// arrives as BS, since their Backspace key sends DEL. Nothing else changes, so the boards look as
// they do on a CP437 terminal.
#pragma once

#include <memory>

#include "port/line.h"

namespace mp {

// Wraps inner, taking ownership.
std::unique_ptr<Line> MakeModernLine(std::unique_ptr<Line> inner);

}  // namespace mp
