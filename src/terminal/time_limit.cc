// The caller's time limit: its deadline, the warnings before it, and the sysop's changes.
#include "terminal/time_limit.h"

#include <algorithm>

#include "screen/frame_diff.h"
#include "screen/screen_ansi.h"
#include "terminal/terminal_parts.h"

namespace mp {

namespace {

constexpr Attr kWarningAttr = MakeAttr(15, 4);  // bright white on red

int64_t Now(const Terminal& t) { return Parts(t).clock->MonotonicMs(); }

// The lowest warning minute that the time left has reached; 0 above the highest.
int WarningLevel(int64_t leftMs, int64_t minuteMs) {
  int level = 0;
  for (int w : kWarningMinutes)
    if (leftMs <= w * minuteMs) level = w;
  return level;
}

bool LimitCounts(const Terminal& t) { return Parts(t).policy->Counts(TrapCause::TimeLimit); }

}  // namespace

std::string TimeWarningText(int minutes) {
  return "*** Only " + std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes") +
         " left on the BBS ***";
}

void CountTimeFrom(Terminal& t, int64_t startMs) { Parts(t).timeLimit.doorStartMs = startMs; }

void SetMinuteLength(Terminal& t, int64_t ms) { Parts(t).timeLimit.minuteMs = std::max<int64_t>(1, ms); }

void SetTimeLimit(Terminal& t, std::optional<int64_t> seconds) {
  TimeLimitFacts& f = Parts(t).timeLimit;
  f.warnedLevel = 0;
  f.marked = false;
  if (!seconds) {
    f.deadlineMs.reset();
    return;
  }
  // Seconds times the length of a minute over 60, in an order that neither overflows nor loses
  // the seconds of a limit of a few minutes.
  f.deadlineMs = f.doorStartMs + *seconds / 60 * f.minuteMs + *seconds % 60 * f.minuteMs / 60;
}

void ChangeTimeLimit(Terminal& t, int minutes) {
  TimeLimitFacts& f = Parts(t).timeLimit;
  const int64_t now = Now(t);
  if (!f.deadlineMs) {
    if (minutes >= 0) return;  // more time than no limit is still no limit
    f.deadlineMs = now + kSysopTimeStepMinutes * f.minuteMs;
    return;
  }
  f.deadlineMs = std::max(now, *f.deadlineMs + minutes * f.minuteMs);
  if (minutes > 0) {
    // Warnings passed before the time was given come again when their minute comes again.
    const int level = WarningLevel(*f.deadlineMs - now, f.minuteMs);
    if (level == 0 || level > f.warnedLevel) f.warnedLevel = level;
  }
}

std::optional<int64_t> TimeLeftSeconds(const Terminal& t) {
  const TimeLimitFacts& f = Parts(t).timeLimit;
  if (!f.deadlineMs) return std::nullopt;
  const int64_t leftMs = std::max<int64_t>(0, *f.deadlineMs - Now(t));
  return leftMs / f.minuteMs * 60 + leftMs % f.minuteMs * 60 / f.minuteMs;
}

void ShowDueTimeWarning(Terminal& t) {
  TerminalParts& p = Parts(t);
  TimeLimitFacts& f = p.timeLimit;
  if (!f.deadlineMs || !LimitCounts(t)) return;
  const int64_t leftMs = *f.deadlineMs - Now(t);
  if (leftMs <= 0) return;
  const int level = WarningLevel(leftMs, f.minuteMs);
  if (level == 0 || (f.warnedLevel != 0 && level >= f.warnedLevel)) return;
  f.warnedLevel = level;
  const int minutesLeft = static_cast<int>(MinutesShown(leftMs, f.minuteMs));
  // The bottom row, unless the caller is typing there.
  if (f.warningUntilMs) RestoreWarningRow(t);
  f.warningRow = p.screen.row == kScreenRows ? kScreenRows - 1 : kScreenRows;
  std::string text = TimeWarningText(minutesLeft);
  text.resize(kScreenCols - 1, ' ');  // the last column is left alone: some terminals scroll there
  for (int c = 1; c <= kScreenCols; ++c) f.rowUnderWarning[c - 1] = p.screen.At(f.warningRow, c);
  for (int c = 1; c < kScreenCols; ++c)
    p.screen.At(f.warningRow, c) = Cell{static_cast<uint8_t>(text[c - 1]), kWarningAttr};
  if (p.port.number == 0) ++p.screen.bells;  // no caller's line: the player is at the console
  p.presenter.Present(p.screen);
  std::string out = "\a";
  AppendMove(out, f.warningRow, 1);
  out += CallerSgr(kWarningAttr) + text + CallerSgr(p.screen.attr);
  AppendMove(out, p.screen.row, p.screen.col);
  SendString(p.port, out);
  FlushOutput(p.port);
  f.warningUntilMs = Now(t) + kWarningShownMs;
}

void RestoreWarningRow(Terminal& t) {
  TerminalParts& p = Parts(t);
  TimeLimitFacts& f = p.timeLimit;
  if (!f.warningUntilMs) return;
  f.warningUntilMs.reset();
  for (int c = 1; c <= kScreenCols; ++c) p.screen.At(f.warningRow, c) = f.rowUnderWarning[c - 1];
  SendString(p.port, RenderRowAnsi(p.screen, f.warningRow));
  FlushOutput(p.port);
  p.presenter.Present(p.screen);
}

std::optional<int64_t> NextTimeLimitEventMs(const Terminal& t) {
  const TimeLimitFacts& f = Parts(t).timeLimit;
  std::optional<int64_t> next = f.warningUntilMs;
  if (f.deadlineMs && LimitCounts(t)) {
    Earliest(next, *f.deadlineMs);
    for (int w : kWarningMinutes)
      if (f.warnedLevel == 0 || w < f.warnedLevel) {
        Earliest(next, *f.deadlineMs - w * f.minuteMs);
        break;
      }
  }
  return next;
}

void ShiftTimersAfterPause(Terminal& t, int64_t pausedMs) {
  TerminalParts& p = Parts(t);
  if (p.timeLimit.deadlineMs) *p.timeLimit.deadlineMs += pausedMs;
  if (p.inactivityDeadline) *p.inactivityDeadline += pausedMs;
}

bool TimeUpDue(Terminal& t) {
  TimeLimitFacts& f = Parts(t).timeLimit;
  if (!f.deadlineMs || !LimitCounts(t)) return false;
  if (Now(t) >= *f.deadlineMs) f.marked = true;
  return f.marked;
}

}  // namespace mp
