// The sysop's status line under the mirror.
#include "console/status_line.h"

#include "console/console.h"
#include "console/node_door.h"
#include "console/sysop_keys.h"
#include "terminal/money.h"
#include "terminal/terminal_parts.h"
#include "terminal/time_limit.h"

namespace mp {

namespace {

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
  return "/dev/ttyS" + std::to_string(portNumber - 1);
}

std::string LineName(const TerminalParts& p, const ConsoleState& s) {
  const VisitState* v = s.caller;
  if ((v && v->visitMode == VisitMode::Local) || p.port.Number() == 0) return "LOCAL";
  std::string name = ChosenLineName(p.port.Choice(), p.port.Number());
  if (p.port.Choice().telnet) name += " telnet";
  return name;
}

// Whole minutes, rounded up: "1 min left" until the time is up.
std::string TimeText(const TerminalParts& p) {
  const std::optional<int64_t> minutes = MinutesLeft(p.timeLimit, p.clock->MonotonicMs());
  return minutes ? std::to_string(*minutes) + " min left" : "no limit";
}

const ConsoleState kNoConsole;

// The sysop's keys; on a watcher's console the detach key takes the place of F1 (the key that
// shows the list), so that the row still holds it.
std::string KeyList(const ConsoleState& s) {
  std::string list = SysopKeyList();
  const std::string f1 = "F1 keys";
  if (s.watched && list.find(f1) != std::string::npos)
    list.replace(list.find(f1), f1.size(), kDetachLabel);
  return list;
}

}  // namespace

void ShowCallerOnStatusLine(Terminal& t, const VisitState* v) {
  if (ConsoleState* s = ConsoleOf(t)) s->caller = v;
}

std::string StatusLineText(Terminal& t) {
  TerminalParts& p = Parts(t);
  ConsoleState* console = ConsoleOf(t);
  const int64_t now = p.clock->MonotonicMs();
  if (console && console->keyListUntilMs && now >= *console->keyListUntilMs)
    console->keyListUntilMs.reset();
  const ConsoleState& s = console ? *console : kNoConsole;
  if (s.keyListUntilMs) return " " + KeyList(s);
  const VisitState* v = s.caller;
  std::string text = " ";
  text += v && !v->playerName.empty() ? v->playerName : std::string("-");
  text += kSeparator;
  text += LineName(p, s);
  text += kSeparator;
  text += TimeText(p);
  text += kSeparator;
  text += "$" + GroupedAmount(v ? v->playerCash : 0);
  text += kSeparator;
  text += s.inChat ? "CHAT (Esc ends)" : "F1 keys";
  return text;
}

void RefreshStatusLine(Terminal& t) {
  TerminalParts& p = Parts(t);
  if (!p.presenter.HasStatusRow()) return;
  if (p.presenter.SetStatus(StatusLineText(t))) p.presenter.Present(p.screen.Grid());
}

std::optional<int64_t> NextStatusChangeMs(Terminal& t) {
  TerminalParts& p = Parts(t);
  const ConsoleState* s = ConsoleOf(t);
  if (!s || !p.presenter.HasStatusRow()) return std::nullopt;
  std::optional<int64_t> next = s->keyListUntilMs;
  // The minutes shown (rounded up) drop by one when the time left passes a whole minute.
  if (!s->inChat) Earliest(next, NextMinuteDropMs(p.timeLimit, p.clock->MonotonicMs()));
  return next;
}

}  // namespace mp
