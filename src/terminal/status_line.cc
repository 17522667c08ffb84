// The sysop's status line under the mirror.
#include "terminal/status_line.h"

#include <algorithm>

#include "terminal/money.h"
#include "terminal/sysop_keys.h"
#include "terminal/terminal_parts.h"
#include "terminal/time_limit.h"

namespace mp {

namespace {

constexpr std::string_view kSeparator = " | ";

std::string LineName(const TerminalParts& p) {
  const VisitState* v = p.sysop.caller;
  if ((v && v->visitMode == VisitMode::Local) || p.port.number == 0) return "LOCAL";
  const LineSpec& spec = p.port.spec;
  std::string name;
  switch (spec.kind) {
    case LineSpec::Kind::Stdio: name = "stdio"; break;
    case LineSpec::Kind::Fd: name = "fd:" + std::to_string(spec.fd); break;
    case LineSpec::Kind::Device: name = spec.device; break;
    case LineSpec::Kind::Default: name = "/dev/ttyS" + std::to_string(p.port.number - 1); break;
  }
  if (spec.telnet) name += " telnet";
  return name;
}

// Whole minutes, rounded up: "1 min left" until the time is up.
std::string TimeText(const TerminalParts& p) {
  const TimeLimitFacts& f = p.timeLimit;
  if (!f.deadlineMs) return "no limit";
  const int64_t leftMs = std::max<int64_t>(0, *f.deadlineMs - p.clock->MonotonicMs());
  return std::to_string((leftMs + f.minuteMs - 1) / f.minuteMs) + " min left";
}

}  // namespace

void ShowCallerOnStatusLine(Terminal& t, const VisitState* v) { Parts(t).sysop.caller = v; }

std::string StatusLineText(Terminal& t) {
  TerminalParts& p = Parts(t);
  const int64_t now = p.clock->MonotonicMs();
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
    if (leftMs > 0) {
      // The minutes shown (rounded up) drop by one when the time left passes a whole minute.
      const int64_t shownMinutes = (leftMs + f.minuteMs - 1) / f.minuteMs;
      const int64_t at = *f.deadlineMs - (shownMinutes - 1) * f.minuteMs;
      next = next ? std::min(*next, at) : at;
    }
  }
  return next;
}

}  // namespace mp
