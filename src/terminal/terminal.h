// The dual terminal: the caller's line, the sysop's local screen and keyboard, the clock, and the
// facts of the traps. Games, bank and visit hold it by reference and reach it only through the
// primitives (here, output.h, line_editor.h, screens.h, pause_prompt.h, money.h); what it is made
// of is the terminal layer's own business (terminal_parts.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "port/line_choice.h"
#include "terminal/traps.h"

namespace mp {

struct TerminalParts;

class Terminal {
 public:
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

 private:
  friend TerminalParts& Parts(Terminal& t);
  friend const TerminalParts& Parts(const Terminal& t);
  std::unique_ptr<TerminalParts> parts_;
};

// Setting up: the sysop's terminal, the clock, the time-out, and the visit's trap policy (kept by
// pointer: it must outlive the terminal's use). The caller's line comes settled and opened
// (AdoptPort, terminal_parts.h).
void AttachConsole(Terminal& t, int fd);
// Start-up work the caller's first screen does not wait for (finding the sysop's terminal, say):
// given before that screen, it is done once, right after the screen has gone to the caller's line
// (at the next FlushBoth).
void AfterFirstScreen(Terminal& t, std::function<void(Terminal&)> work);
// Stops using the sysop's terminal (its picture is left as it is, its modes restored).
void ReleaseConsole(Terminal& t);
// The last picture shown, then the sysop's terminal handed back as it was found.
void FinishConsole(Terminal& t);
void SetClock(Terminal& t, Clock& clock);
Clock& TerminalClock(Terminal& t);
void SetIdleInterval(Terminal& t, int64_t ms);
void SetTrapPolicy(Terminal& t, const TrapPolicy& policy);

// The caller's time limit (terminal/time_limit.h): how long a minute of it lasts (a test aid), when
// the door started (when its terminal was made, or given its clock, unless told), the limit in
// seconds from that start (none: no limit), and the seconds left now (0 once it is up; none
// without a limit). Once up, the next step boundary (or the input wait under way) ends the visit.
void SetMinuteLength(Terminal& t, int64_t ms);
void CountTimeFrom(Terminal& t, int64_t startMs);
void SetTimeLimit(Terminal& t, std::optional<int64_t> seconds);
std::optional<int64_t> TimeLeftSeconds(const Terminal& t);

// The caller's line: what it was settled as, whether it was opened, hung up, released. A line
// released goes on as no line at all (port 0).
const LineChoice& CallerLineChoice(const Terminal& t);
bool LineOpen(const Terminal& t);
void CloseLine(Terminal& t);
void ReleaseLine(Terminal& t);
// Drops DTR (a modem hangs up; a socket is shut down).
void HangUpLine(Terminal& t);
// Waits, at most a second, until the goodbye has left for the caller (a BBS may stop carrying the
// line the moment the door exits); not on a dead line.
void AwaitGoodbyeSent(Terminal& t);
// After a hang-up signal the BBS wants the node back now: writes to the line then give up within
// half a second.
void HurryLineAfterHangupSignal(Terminal& t);

// The cursor of the local screen, counted from 1.
int CursorRow(const Terminal& t);
int CursorColumn(const Terminal& t);

// Bytes to the caller only (a whole screen, an erase the local screen does its own way).
void SendString(Terminal& t, std::string_view bytes);
// The console ANSI driver's side of the local screen.
void WriteLocalAnsi(Terminal& t, std::string_view text);
// Text on the local screen only, at the cursor, in a colour of its own (the writer's colour is
// kept): a mark only the sysop sees.
void WriteLocalMark(Terminal& t, std::string_view text, int foreground, int background);
// The local speaker's bell; the caller hears nothing.
void RingLocalBell(Terminal& t);
// Blanks the local screen (nothing is sent) and homes its cursor.
void ClearLocalScreen(Terminal& t);
// A note for the sysop on the local screen only, in yellow from `row`, one line per "\n", the
// cursor and colour left as they were.
void ShowSysopNote(Terminal& t, int row, std::string_view note);

// Whether the sysop has pressed a key (which is consumed); for work a key may cut short.
bool TakeLocalKey(Terminal& t);

// Hands collected output to the caller's line and shows the local screen on the sysop's terminal;
// done at every input wait, pause and goodbye.
void FlushBoth(Terminal& t);

// Waits, blocked in poll(), until a local key or a caller's byte has arrived, a trap is marked,
// or the deadline passes (monotonic ms; none when empty). Returns true when input is there.
bool WaitForInput(Terminal& t, std::optional<int64_t> deadlineMs);

// The traps' facts and their firing (traps.h): the inactivity countdown started (an armed one keeps
// its deadline) and stopped; the carrier-loss event from the line, marked when the policy counts
// it; and a step boundary, which throws TrapFired when a counted trap is marked (a hang-up signal
// and the sysop's hang-up key count as a carrier loss, an expired countdown as inactivity, a
// passed time limit as time up).
void ArmInactivity(Terminal& t);
void DisarmInactivity(Terminal& t);
void RaiseCarrierLoss(Terminal& t);
void StepBoundary(Terminal& t);

// The first key from either side, waiting with the inactivity countdown armed: what the sysop
// pressed or the caller's next key. A cursor or function key, from either side, does not count:
// it is no character, as at every prompt, and its bytes are taken whole (none of the caller's is
// left to count as a key of its own).
struct SideKey {
  std::string unit;
  bool local = false;
};
SideKey AwaitAnyKey(Terminal& t);

}  // namespace mp
