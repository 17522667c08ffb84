// What a terminal is made of, for the terminal layer's own units, the program's set-up and the
// tests. Games, bank and visit never include this: they use the primitives of terminal.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "common/clock.h"
#include "port/console_presenter.h"
#include "port/local_keyboard.h"
#include "port/port.h"
#include "screen/grid.h"
#include "screen/key_stream.h"
#include "screen/lazy_screen.h"
#include "terminal/console_hook.h"
#include "terminal/time_limit.h"
#include "terminal/traps.h"

namespace mp {

class Terminal;

struct TerminalParts {
  Port port;
  LazyScreen screen;  // the local screen, drawn only when something looks at it
  ConsolePresenter presenter;
  LocalKeyboard keyboard;
  KeyStream callerKeys{
      KeySource::Caller};  // the caller's bytes as keys, a cut sequence kept between reads
  Clock* clock = nullptr;
  const TrapPolicy* policy = nullptr;
  // The facts of the traps: what was found, and the countdown while input is awaited.
  bool carrierMarked = false;
  bool inactivityMarked = false;
  // The line went dead while input was awaited before the carrier trap counts (the notice, the name
  // prompt) and no key can come from the sysop either: the visit ends as a lost carrier.
  bool lineDeadMarked = false;
  int64_t idleIntervalMs = kInactivityIntervalMs;
  std::optional<int64_t> inactivityDeadline;
  bool sysopHangupMarked = false;  // the sysop's hang-up key was pressed
  TimeLimit timeLimit;
  std::unique_ptr<ConsoleHook> console;  // the sysop's console features; none: a bare terminal
  std::function<void(Terminal&)> afterFirstScreen;  // run by the next FlushBoth
};

TerminalParts& Parts(Terminal& t);
const TerminalParts& Parts(const Terminal& t);

// The local screen's grid with everything written so far on it (screen/lazy_screen.h).
LocalScreen& LocalGrid(Terminal& t);

// Shows the local screen on the sysop's terminal; with none there, nothing is drawn and the bells
// written so far go unheard.
void PresentLocal(TerminalParts& p);

// The caller's line, settled and opened before the terminal was made, becomes the terminal's: its
// carrier loss raises the terminal's trap, its waits go by the terminal's clock.
void AdoptPort(Terminal& t, Port&& port);

// The sysop's console installs itself (console/console.h); the terminal owns it from then on.
void InstallConsoleHook(Terminal& t, std::unique_ptr<ConsoleHook> console);

// Whether the time is up and the limit counts (marks it).
bool TimeUpDue(Terminal& t);
// Every deadline (the time limit, the inactivity countdown) moved on after the clock stood still.
void ShiftTimersAfterPause(Terminal& t, int64_t pausedMs);

// Moves `wake` to `at` when `at` comes first (or `wake` is none): the earliest of a wait's
// deadlines.
void Earliest(std::optional<int64_t>& wake, std::optional<int64_t> at);

// One poll of the sysop's keyboard, the caller's line and the signal wake, for up to timeoutMs
// (none: until something comes); the line is marked readable, or hung up, as the poll found it.
// False when nothing can ever arrive or the poll failed.
bool PollInputs(TerminalParts& p, std::optional<int64_t> timeoutMs);

}  // namespace mp
