// The time limit's warnings on both screens.
#include "console/time_warnings.h"

#include "console/console.h"
#include "screen/frame_diff.h"
#include "screen/screen_ansi.h"
#include "terminal/terminal_parts.h"
#include "terminal/time_limit.h"

namespace mp {

namespace {

// Lays a time warning over one row of the caller's screen and takes it off again.
// ShowDueTimeWarning keeps the grid's row in the console state, writes the warning into the grid
// and to the caller, and sets warningUntilMs. RestoreWarningRow puts the row back and clears that
// deadline, and NextWarningEventMs tells a wait when to wake.
constexpr Attr kWarningAttr = MakeAttr(15, 4);  // bright white on red

bool LimitCounts(const TerminalParts& p) { return p.policy->Counts(TrapCause::TimeLimit); }

}  // namespace

std::string TimeWarningText(int minutes) {
  return "*** Only " + std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes") +
         " left on the BBS ***";
}

void ShowDueTimeWarning(Terminal& t) {
  TerminalParts& p = Parts(t);
  ConsoleState* c = ConsoleOf(t);
  if (!c || !LimitCounts(p)) return;
  const std::optional<int> minutesLeft = TakeDueWarning(p.timeLimit, p.clock->MonotonicMs());
  if (!minutesLeft) return;
  // The bottom row, unless the caller is typing there.
  if (c->warningUntilMs) RestoreWarningRow(t);
  LocalScreen& screen = p.screen.Grid();
  c->warningRow = screen.row == kScreenRows ? kScreenRows - 1 : kScreenRows;
  std::string text = TimeWarningText(*minutesLeft);
  text.resize(kScreenCols - 1, ' ');  // the last column is left alone: some terminals scroll there
  // There is room for one saved row, so an earlier warning must be restored before this copy;
  // otherwise its text would be kept as the caller's own.
  for (int col = 1; col <= kScreenCols; ++col)
    c->rowUnderWarning[col - 1] = screen.At(c->warningRow, col);
  for (int col = 1; col < kScreenCols; ++col)
    screen.At(c->warningRow, col) = Cell{static_cast<uint8_t>(text[col - 1]), kWarningAttr};
  if (p.port.Number() == 0) ++screen.bells;  // no caller's line: the player is at the console
  p.presenter.Present(screen);
  std::string out = "\a";
  AppendMove(out, c->warningRow, 1);
  // Colour and cursor return to the grid's values in the same string, so the caller's next output
  // lands as if no warning had come.
  out += CallerSgr(kWarningAttr) + text + CallerSgr(screen.attr);
  AppendMove(out, screen.row, screen.col);
  SendString(p.port, out);
  FlushOutput(p.port);
  c->warningUntilMs = p.clock->MonotonicMs() + kWarningShownMs;
}

void RestoreWarningRow(Terminal& t) {
  TerminalParts& p = Parts(t);
  ConsoleState* c = ConsoleOf(t);
  if (!c || !c->warningUntilMs) return;
  c->warningUntilMs.reset();
  LocalScreen& screen = p.screen.Grid();
  for (int col = 1; col <= kScreenCols; ++col)
    screen.At(c->warningRow, col) = c->rowUnderWarning[col - 1];
  SendString(p.port, RenderRowAnsi(screen, c->warningRow));
  FlushOutput(p.port);
  p.presenter.Present(screen);
}

std::optional<int64_t> NextWarningEventMs(Terminal& t) {
  const TerminalParts& p = Parts(t);
  const ConsoleState* c = ConsoleOf(t);
  std::optional<int64_t> next = c ? c->warningUntilMs : std::nullopt;
  // A limit that does not count adds no wake-up, but a warning already shown still has its end.
  if (LimitCounts(p)) Earliest(next, NextWarningMs(p.timeLimit));
  return next;
}

}  // namespace mp
