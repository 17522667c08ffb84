// The dual terminal: the caller's line, the sysop's local screen and keyboard, the clock, and the
// traps that end a visit. Every screen-drawing operation takes it by reference.
#pragma once

#include <cstdint>
#include <optional>

#include "common/clock.h"
#include "terminal/caller_keys.h"
#include "terminal/port/console_presenter.h"
#include "terminal/port/local_keyboard.h"
#include "screen/grid.h"
#include "terminal/port/port.h"
#include "terminal/traps.h"

namespace mp {

struct Terminal {
  Terminal();
  Port port;
  LocalScreen screen;
  ConsolePresenter presenter;
  LocalKeyboard keyboard;
  CallerKeys callerKeys;
  Clock* clock;
  Traps traps;
};

// Hands collected output to the caller's line and shows the local screen on the sysop's terminal;
// done at every input wait, pause and goodbye.
void FlushBoth(Terminal& t);

// Waits, blocked in poll(), until a local key or a caller's byte has arrived, a trap is marked,
// or the deadline passes (monotonic ms; none when empty). Returns true when input is there.
bool WaitForInput(Terminal& t, std::optional<int64_t> deadlineMs);

// The console ANSI driver's side of the local screen.
void WriteLocalAnsi(Terminal& t, std::string_view text);

}  // namespace mp
