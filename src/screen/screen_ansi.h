// The local grid as bytes for the caller's terminal, in the BBS dialect the door speaks (CP437
// bytes, PC colours as SGR, ESC[2J homes): to repaint the caller's screen from the grid after
// something only the caller saw (a time warning, a chat) stood over it.
#pragma once

#include <string>

#include "screen/grid.h"

namespace mp {

// The SGR sequence that sets a PC attribute: reset, then blink, bold (bright), foreground and
// background: 0x1E gives "\x1b[0;1;33;44m".
std::string CallerSgr(Attr attr);

// The whole screen: cleared, every row drawn, then the grid's writer colour and its cursor.
std::string RenderScreenAnsi(const LocalScreen& s);

// One row drawn again from column 1 (the row erased first), then the grid's writer colour and its
// cursor.
std::string RenderRowAnsi(const LocalScreen& s, int row);

}  // namespace mp
