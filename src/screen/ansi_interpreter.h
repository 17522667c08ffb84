// The console ANSI interpreter: what an ANSI driver on the PC's console made of the bytes the door
// writes there, applied to the local grid.
#pragma once

#include <string_view>

#include "screen/grid.h"

namespace mp {

// ESC[r;cH and ESC[rH (and f), ESC[nA/B/C/D, ESC[s, ESC[u, ESC[2J (which also homes the cursor),
// ESC[K / ESC[0K, SGR 0, 1, 5, 7, 30-37, 40-47; CR, LF, BS, BEL and TAB; everything else printable
// as a CP437 glyph. Positions are clamped to the screen. A sequence may be split across calls.
void WriteAnsi(LocalScreen& s, std::string_view bytes);
// The same bytes' effect on the cursor alone.
void WriteAnsi(ScreenCursor& s, std::string_view bytes);

}  // namespace mp
