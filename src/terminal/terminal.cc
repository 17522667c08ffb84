// The dual terminal's set-up, waits and flushes, and the primitives that reach one side only.
#include "terminal/terminal.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "port/input_poll.h"
#include "port/signals.h"
#include "port/system_clock.h"
#include "terminal/caller_keys.h"
#include "terminal/terminal_parts.h"
#include "terminal/time_limit.h"

namespace mp {

namespace {

// Joins the caller's line, the sysop's screen and keyboard, the clock and the trap facts, all held
// in TerminalParts, behind free functions. Output collects until FlushBoth hands it on;
// WaitForInput flushes, then blocks until input, a trap or the deadline ends the wait. A wait only
// marks traps and returns, and StepBoundary turns them into a thrown TrapFired, so a wait is
// followed by a step boundary, as in AwaitAnyKey. The trap policy is consulted both when waiting
// and when throwing.
constexpr int kNoteColour = 14;  // yellow on black

}  // namespace

// The callbacks capture the parts and this terminal by address, which holds because the parts live
// on the heap and a Terminal cannot be copied. The key filter looks for the console at each key,
// since the hook is installed only later; until then no key is filtered out.
Terminal::Terminal() : parts_(std::make_unique<TerminalParts>()) {
  TerminalParts& p = *parts_;
  p.clock = &SystemClock();
  p.policy = &DefaultTrapPolicy();
  p.keyboard.UseClock(p.clock);
  p.keyboard.SetFilter(
      [&p](const std::string& unit) { return p.console && p.console->TakeKey(unit); });
  p.timeLimit.startMs = p.clock->MonotonicMs();
  p.port.clock = p.clock;
  p.port.onCarrierLoss = [this] { RaiseCarrierLoss(*this); };
}

// Defined here because the header only declares TerminalParts, and unique_ptr needs the complete
// type to delete it.
Terminal::~Terminal() = default;

TerminalParts& Parts(Terminal& t) { return *t.parts_; }
const TerminalParts& Parts(const Terminal& t) { return *t.parts_; }

LocalScreen& LocalGrid(Terminal& t) { return Parts(t).screen.Grid(); }

void PresentLocal(TerminalParts& p) {
  if (p.presenter.Headless())
    p.screen.ForgetBells();
  else
    p.presenter.Present(p.screen.Grid());
}

// An empty `at` leaves `wake` alone, so optional deadlines can be passed in without a test.
void Earliest(std::optional<int64_t>& wake, std::optional<int64_t> at) {
  if (at) wake = wake ? std::min(*wake, *at) : *at;
}

void AdoptPort(Terminal& t, Port&& port) {
  TerminalParts& p = Parts(t);
  // The move replaces the whole port, with the clock and callback the constructor gave it, so both
  // are set again below.
  p.port = std::move(port);
  p.port.clock = p.clock;
  p.port.onCarrierLoss = [&t] { RaiseCarrierLoss(t); };
}

const LineChoice& CallerLineChoice(const Terminal& t) { return Parts(t).port.Choice(); }

void AttachConsole(Terminal& t, int fd) {
  Parts(t).keyboard.Attach(fd);
  Parts(t).presenter.Attach(fd);
}

void ReleaseConsole(Terminal& t) {
  // The modes are restored while the keyboard still has its descriptor; after Attach(-1) there
  // would be no terminal to restore.
  Parts(t).keyboard.Restore();
  Parts(t).keyboard.Attach(-1);
  Parts(t).presenter.Attach(-1);
}

void FinishConsole(Terminal& t) {
  TerminalParts& p = Parts(t);
  PresentLocal(p);
  p.presenter.Detach();
  p.keyboard.Restore();
}

// The keyboard and the port hold clock pointers of their own, so all three change together, and
// the clock must outlive the terminal. The start time is taken anew from this clock, so
// CountTimeFrom has to come after this call.
void SetClock(Terminal& t, Clock& clock) {
  TerminalParts& p = Parts(t);
  p.clock = &clock;
  p.keyboard.UseClock(&clock);
  p.port.clock = &clock;
  p.timeLimit.startMs = clock.MonotonicMs();
}

void InstallConsoleHook(Terminal& t, std::unique_ptr<ConsoleHook> console) {
  Parts(t).console = std::move(console);
}

void SetMinuteLength(Terminal& t, int64_t ms) {
  // Held to at least 1 ms, so a zero or negative length never reaches the minute arithmetic.
  Parts(t).timeLimit.minuteMs = std::max<int64_t>(1, ms);
}
void CountTimeFrom(Terminal& t, int64_t startMs) { Parts(t).timeLimit.startMs = startMs; }
void SetTimeLimit(Terminal& t, std::optional<int64_t> seconds) {
  SetLimitSeconds(Parts(t).timeLimit, seconds);
}

std::optional<int64_t> TimeLeftSeconds(const Terminal& t) {
  return SecondsLeft(Parts(t).timeLimit, Parts(t).clock->MonotonicMs());
}

// Works the answer out afresh and stores nothing, so a limit extended in time stops being due.
bool TimeUpDue(Terminal& t) {
  TerminalParts& p = Parts(t);
  return p.policy->Counts(TrapCause::TimeLimit) &&
         LimitExpired(p.timeLimit, p.clock->MonotonicMs());
}

void ShiftTimersAfterPause(Terminal& t, int64_t pausedMs) {
  TerminalParts& p = Parts(t);
  ShiftLimit(p.timeLimit, pausedMs);
  // Only an armed countdown is moved; an empty one stays empty.
  if (p.inactivityDeadline) *p.inactivityDeadline += pausedMs;
}

Clock& TerminalClock(Terminal& t) { return *Parts(t).clock; }
void SetIdleInterval(Terminal& t, int64_t ms) { Parts(t).idleIntervalMs = ms; }
void SetTrapPolicy(Terminal& t, const TrapPolicy& policy) { Parts(t).policy = &policy; }

bool LineOpen(const Terminal& t) { return Parts(t).port.IsOpen(); }

void CloseLine(Terminal& t) {
  if (Parts(t).port.IsOpen()) ClosePort(Parts(t).port);
}

void ReleaseLine(Terminal& t) {
  Port& port = Parts(t).port;
  CloseLine(t);
  OpenPort(port, port.Choice(), 0);
}

void HangUpLine(Terminal& t) { DropDtr(Parts(t).port); }

void AwaitGoodbyeSent(Terminal& t) {
  constexpr int kGoodbyeWaitMs = 1000;
  AwaitOutputSent(Parts(t).port, kGoodbyeWaitMs);
}

void HurryLineAfterHangupSignal(Terminal& t) {
  if (HangupSignalled() && Parts(t).port.GetLine()) Parts(t).port.GetLine()->writeTimeoutMs = 500;
}

int CursorRow(const Terminal& t) { return Parts(t).screen.Row(); }
int CursorColumn(const Terminal& t) { return Parts(t).screen.Col(); }

void SendString(Terminal& t, std::string_view bytes) { SendString(Parts(t).port, bytes); }

void WriteLocalAnsi(Terminal& t, std::string_view text) { Parts(t).screen.WriteAnsi(text); }

void WriteLocalMark(Terminal& t, std::string_view text, int foreground, int background) {
  LazyScreen& s = Parts(t).screen;
  const Attr kept = s.WriterAttr();
  s.SetWriterColor(foreground, background);
  s.WriteText(text);
  s.SetWriterAttr(kept);
}

void RingLocalBell(Terminal& t) { Parts(t).screen.WriteText("\a"); }

void ClearLocalScreen(Terminal& t) { Parts(t).screen.ClearLocal(); }

void ShowSysopNote(Terminal& t, int row, std::string_view note) {
  LazyScreen& s = Parts(t).screen;
  const int keptRow = s.Row(), keptCol = s.Col();
  const Attr kept = s.WriterAttr();
  s.SetWriterColor(kNoteColour, 0);
  size_t start = 0;
  // The test is <=, so a note ending in a newline still writes one last empty line: "ab\n" takes
  // two rows. Without a newline, end is the note's size and start then passes it, which ends the
  // loop. Lines beyond the last row are dropped.
  while (start <= note.size() && row <= kScreenRows) {
    size_t end = note.find('\n', start);
    if (end == std::string_view::npos) end = note.size();
    s.MoveTo(row++, 1);
    // Cut one short of the screen width, so the text never fills the last column.
    s.WriteText(note.substr(start, std::min<size_t>(end - start, kScreenCols - 1)));
    start = end + 1;
  }
  s.SetWriterAttr(kept);
  s.MoveTo(keptRow, keptCol);
}

bool TakeLocalKey(Terminal& t) {
  LocalKeyboard& k = Parts(t).keyboard;
  if (!k.KeyWaiting()) return false;
  k.ReadUnit();
  return true;
}

void AfterFirstScreen(Terminal& t, std::function<void(Terminal&)> work) {
  // There is room for one piece of work: a second call before the next flush replaces the first.
  Parts(t).afterFirstScreen = std::move(work);
}

void FlushBoth(Terminal& t) {
  TerminalParts& p = Parts(t);
  FlushOutput(p.port);
  p.screen.TakeRoom();  // at the first flush; nothing after that
  // The work is taken out before it runs, so a FlushBoth inside it does not start it again. It
  // follows the flush of the port, so the caller is not kept waiting for it.
  if (std::function<void(Terminal&)> work = std::exchange(p.afterFirstScreen, nullptr)) work(t);
  if (p.console) p.console->OnFlush();
  PresentLocal(p);
}

namespace {

// The wait itself: true when input is there, false when a trap is marked or the deadline passed.
// The sysop's chat runs inside it, and the time limit's warnings come and go in it.
bool WaitInPoll(Terminal& t, std::optional<int64_t> deadlineMs) {
  TerminalParts& p = Parts(t);
  for (;;) {
    p.keyboard.Pump();
    if (const std::optional<int64_t> paused =
            p.console ? p.console->RunRequested() : std::nullopt) {
      // The deadline here is the function's own copy, which moving the terminal's timers does not
      // reach, so the pause is added to it separately.
      if (deadlineMs) *deadlineMs += *paused;  // the countdown stood still
      continue;
    }
    // Input is looked for before any trap, so a key that came in ahead of a hang-up is still
    // reported.
    if (p.keyboard.KeyWaiting() || CallerKeyWaiting(p.port, p.callerKeys, *p.clock)) return true;
    if (p.port.GetLine()) {
      // OnWait may itself bring bytes in, so the caller's keys are checked again before blocking.
      p.port.GetLine()->OnWait();
      if (CallerKeyWaiting(p.port, p.callerKeys, *p.clock)) return true;
    }
    // Tested before the marks are read: a loss found here can set carrierMarked through the port's
    // callback and end this same pass.
    TestCarrier(p.port);
    if (p.carrierMarked || p.inactivityMarked || p.lineDeadMarked || HangupSignalled())
      return false;
    if (p.sysopHangupMarked && p.policy->Counts(TrapCause::SysopHangup)) return false;
    if (TimeUpDue(t)) return false;
    const bool idleCounts = p.inactivityDeadline && p.policy->Counts(TrapCause::Inactivity);
    // A dead line and no sysop keyboard: no key can ever come. A caller who hangs up before the
    // carrier trap is active (at the notice or the name prompt) ends the visit now, as the lost
    // carrier it is, rather than holding the node until the countdown ends.
    if (p.port.CarrierLost() && p.keyboard.PollFd() < 0 && idleCounts) {
      p.lineDeadMarked = true;
      return false;
    }
    const int64_t now = p.clock->MonotonicMs();
    if (deadlineMs && *deadlineMs <= now) {
      if (idleCounts) p.inactivityMarked = true;
      return false;
    }
    if (p.console) p.console->BeforeBlock();
    // Woken by the deadline, a lone ESC from either side that becomes the Esc key once the rest of
    // a sequence is overdue, the time limit's end, and what the console has coming (the time
    // warnings, the status line's changes).
    std::optional<int64_t> wake = deadlineMs;
    Earliest(wake, p.keyboard.EscapeDeadline());
    Earliest(wake, CallerKeyDeadline(p.callerKeys));
    // A limit the policy does not count is left out, as TimeUpDue would not end the wait when it
    // passed.
    if (p.policy->Counts(TrapCause::TimeLimit)) Earliest(wake, p.timeLimit.deadlineMs);
    if (p.console) Earliest(wake, p.console->NextWakeMs());
    Earliest(wake, LineTimerDueMs(p.port, now));
    // From a moment to a duration: with now at 5000, a deadline at 65000 and an Esc due at 5050,
    // the poll lasts at most 50 ms.
    if (wake) *wake -= now;
    if (!PollInputs(p, wake)) return false;
  }
}

}  // namespace

bool PollInputs(TerminalParts& p, std::optional<int64_t> timeoutMs) {
  std::vector<int> others, ready;
  if (p.console) p.console->Watched(others);
  const std::optional<LineEvents> found =
      PollInputs(p.keyboard.PollFd(), PortPollFd(p.port), others, ready, timeoutMs);
  if (!found) return false;
  // Descriptors in `others` come only from the console, so one can be ready here only when a
  // console exists.
  for (int fd : ready) p.console->OnReady(fd);
  // A hang-up takes precedence: when the poll reports both, the line is marked hung up and not
  // readable.
  if (found->gone) {
    MarkLineHungUp(p.port);
  } else if (found->active) {
    MarkLineReadable(p.port);
  }
  return true;
}

bool WaitForInput(Terminal& t, std::optional<int64_t> deadlineMs) {
  // Flushed before blocking, so a prompt is out before its answer is awaited.
  FlushBoth(t);
  const bool input = WaitInPoll(t, deadlineMs);
  // Runs after every wait that returns, with input or without.
  if (Parts(t).console) Parts(t).console->AfterWait();
  return input;
}

SideKey AwaitAnyKey(Terminal& t) {
  TerminalParts& p = Parts(t);
  ArmInactivity(t);
  FlushBoth(t);
  SideKey key;
  bool got = false;
  while (!got) {
    if (p.keyboard.KeyWaiting()) {
      std::string unit = p.keyboard.ReadUnit();
      if (!IsSequenceKey(unit)) {
        key = {unit, true};
        got = true;
      }
    }
    if (std::optional<std::string> unit = NextCallerKey(p.port, p.callerKeys, *p.clock)) {
      if (!IsSequenceKey(*unit)) {
        key = {*unit, false};
        got = true;
      }
    }
    if (got) break;
    // The result is not needed: the next pass looks for keys on both sides itself, and the step
    // boundary throws if a trap ended the wait. A cursor or function key just leads to another
    // wait on the same deadline.
    WaitForInput(t, p.inactivityDeadline);
    StepBoundary(t);
  }
  DisarmInactivity(t);
  return key;
}

void ArmInactivity(Terminal& t) {
  TerminalParts& p = Parts(t);
  if (!p.inactivityDeadline) p.inactivityDeadline = p.clock->MonotonicMs() + p.idleIntervalMs;
}

void DisarmInactivity(Terminal& t) { Parts(t).inactivityDeadline.reset(); }

void RaiseCarrierLoss(Terminal& t) {
  TerminalParts& p = Parts(t);
  // A loss the policy does not count at this moment is not marked. StepBoundary asks the policy
  // again, since it may have been replaced after the mark was made.
  if (p.policy->Counts(TrapCause::LineCarrier)) p.carrierMarked = true;
}

// The order decides which trap is reported when several are due: line losses and the sysop's
// hang-up first, then inactivity, then the time limit. A carrier lost just as the time runs out is
// thus a CarrierLoss. The marks are not cleared here, so a later boundary throws again while the
// policy still counts them.
void StepBoundary(Terminal& t) {
  TerminalParts& p = Parts(t);
  const TrapPolicy& policy = *p.policy;
  if (HangupSignalled() && policy.Counts(TrapCause::HangupSignal))
    throw TrapFired{TrapKind::CarrierLoss};
  if (p.carrierMarked && policy.Counts(TrapCause::LineCarrier))
    throw TrapFired{TrapKind::CarrierLoss};
  // Counted like a hang-up signal: once, whether or not the carrier trap is on yet.
  if (p.lineDeadMarked && policy.Counts(TrapCause::HangupSignal))
    throw TrapFired{TrapKind::CarrierLoss};
  if (p.sysopHangupMarked && policy.Counts(TrapCause::SysopHangup))
    throw TrapFired{TrapKind::CarrierLoss};
  // The clock is read here too, so an armed countdown can expire at a boundary even when no wait
  // noticed it.
  if (p.inactivityDeadline && policy.Counts(TrapCause::Inactivity) &&
      p.clock->MonotonicMs() >= *p.inactivityDeadline)
    p.inactivityMarked = true;
  if (p.inactivityMarked && policy.Counts(TrapCause::Inactivity))
    throw TrapFired{TrapKind::Inactivity};
  if (TimeUpDue(t)) throw TrapFired{TrapKind::TimeLimit};
}

}  // namespace mp
