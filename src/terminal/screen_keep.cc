// Putting a kept screen back.
#include "terminal/screen_keep.h"

#include "screen/screen_ansi.h"
#include "terminal/terminal_parts.h"

namespace mp {

// Copies the local grid, lets draw run, then restores the copy, without its bells, and sends it to
// the caller as ANSI.
void ShowOverScreen(Terminal& t, const std::function<void()>& draw) {
  LocalScreen kept = LocalGrid(t);
  kept.bells = 0;
  draw();
  TerminalParts& p = Parts(t);
  p.screen.Replace(kept);
  SendString(p.port, RenderScreenAnsi(kept));
  FlushBoth(t);
}

}  // namespace mp
