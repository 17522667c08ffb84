// Putting a kept screen back.
#include "terminal/screen_keep.h"

#include "screen/screen_ansi.h"
#include "terminal/terminal_parts.h"

namespace mp {

void ShowOverScreen(Terminal& t, const std::function<void()>& draw) {
  const LocalScreen kept = Parts(t).screen;
  draw();
  TerminalParts& p = Parts(t);
  p.screen = kept;
  p.screen.bells = 0;
  SendString(p.port, RenderScreenAnsi(p.screen));
  FlushBoth(t);
}

}  // namespace mp
