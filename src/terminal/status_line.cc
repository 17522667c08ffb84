// The sysop's status line under the mirror.
#include "terminal/status_line.h"

#include <algorithm>

#include "terminal/money.h"
#include "terminal/sysop_keys.h"
#include "terminal/terminal_parts.h"
#include "terminal/time_limit.h"

namespace mp {

namespace {

// Builds the sysop's status row from the visit state, the chosen line, the time limit and the chat
// flag. RefreshStatusLine puts the text of StatusLineText on the presenter, while
// NextStatusChangeMs works out when that text will next change by itself. Both do nothing when the
// presenter has no status row.
constexpr std::string_view kSeparator = " | ";

// The line as the sysop named it on the command line, or as the door chose it.
std::string ChosenLineName(const LineChoice& choice, int portNumber) {
  if (!choice.text.empty()) return choice.text;
  switch (choice.kind) {
    case LineChoice::Kind::Stdio: return "stdio";
    case LineChoice::Kind::Fd: return "fd:" + std::to_string(choice.fd);
    case LineChoice::Kind::Device: return choice.device;
    case LineChoice::Kind::Connect: return "connect:" + choice.host + ":" + choice.service;
    case LineChoice::Kind::Default: break;
  }
  // Ports count from 1 but these devices from 0, so port 1 is /dev/ttyS0.
  return "/dev/ttyS" + std::to_string(portNumber - 1);
}

std::string LineName(const TerminalParts& p) {
  const VisitState* v = p.sysop.caller;
  // Port 0 is answered here, before the name is built, so the subtraction above never yields
  // ttyS-1.
  if ((v && v->visitMode == VisitMode::Local) || p.port.number == 0) return "LOCAL";
  std::string name = ChosenLineName(p.port.choice, p.port.number);
  if (p.port.choice.telnet) name += " telnet";
  return name;
}

// Whole minutes, rounded up: "1 min left" until the time is up.
std::string TimeText(const TerminalParts& p) {
  const TimeLimitFacts& f = p.timeLimit;
  if (!f.deadlineMs) return "no limit";
  // Held at zero, so a deadline already passed does not show as negative time.
  const int64_t leftMs = std::max<int64_t>(0, *f.deadlineMs - p.clock->MonotonicMs());
  return std::to_string(MinutesShown(leftMs, f.minuteMs)) + " min left";
}

}  // namespace

// Keeps the pointer, not a copy: the state must live as long as the status line may be drawn, or
// be replaced by null, which shows "-" and $0.
void ShowCallerOnStatusLine(Terminal& t, const VisitState* v) { Parts(t).sysop.caller = v; }

std::string StatusLineText(Terminal& t) {
  TerminalParts& p = Parts(t);
  const int64_t now = p.clock->MonotonicMs();
  // The key list has no timer of its own; it lapses when the text is next built at or after its
  // end time.
  if (p.sysop.keyListUntilMs && now >= *p.sysop.keyListUntilMs) p.sysop.keyListUntilMs.reset();
  if (p.sysop.keyListUntilMs) return " " + SysopKeyList();
  const VisitState* v = p.sysop.caller;
  std::string text = " ";
  text += v && !v->playerName.empty() ? v->playerName : std::string("-");
  text += kSeparator;
  text += LineName(p);
  text += kSeparator;
  text += TimeText(p);
  text += kSeparator;
  text += "$" + GroupedAmount(v ? v->playerCash : 0);
  text += kSeparator;
  text += p.sysop.inChat ? "CHAT (Esc ends)" : "F1 keys";
  return text;
}

void RefreshStatusLine(Terminal& t) {
  TerminalParts& p = Parts(t);
  if (!p.presenter.HasStatusRow()) return;
  if (p.presenter.SetStatus(StatusLineText(t))) p.presenter.Present(p.screen);
}

std::optional<int64_t> NextStatusChangeMs(Terminal& t) {
  TerminalParts& p = Parts(t);
  if (!p.presenter.HasStatusRow()) return std::nullopt;
  std::optional<int64_t> next = p.sysop.keyListUntilMs;
  const TimeLimitFacts& f = p.timeLimit;
  if (f.deadlineMs && !p.sysop.inChat) {
    const int64_t now = p.clock->MonotonicMs();
    const int64_t leftMs = *f.deadlineMs - now;
    // With 60000 ms minutes and 150000 ms left, 3 minutes are shown, so the next change is at the
    // deadline less 2 * 60000, 30000 ms from now. Once the time is up there is no further change
    // to wake for.
    if (leftMs > 0) {
      // The minutes shown (rounded up) drop by one when the time left passes a whole minute.
      Earliest(next, *f.deadlineMs - (MinutesShown(leftMs, f.minuteMs) - 1) * f.minuteMs);
    }
  }
  return next;
}

}  // namespace mp
