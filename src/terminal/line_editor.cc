// The line editor: one input field, keys from both sides, echo on both screens.
#include "terminal/line_editor.h"

#include <string>

#include "common/text.h"
#include "screen/cp437.h"
#include "terminal/caller_keys.h"
#include "terminal/output.h"
#include "terminal/terminal_parts.h"

namespace mp {

namespace {

struct Field {
  std::string collected;
  bool accepted = false;
  int startColumn = 1;
  bool secret = false;  // a password: kept as typed, shown as "*", no command keys
};

// Printable ASCII and CP437's accented letters (a name keeps its É, from a UTF-8 caller too).
bool AllPrintable(std::string_view unit) {
  for (unsigned char c : unit)
    if ((c < 32 || c > 126) && !IsCp437Letter(c)) return false;
  return true;
}

// The next units: a local key when one is pressed (whole: an extended key is one unit), otherwise
// every key the caller has sent, each a unit of its own: a burst (a paste, fast typing) is echoed
// and collected as its keys typed one by one would be, a character and its blank each, so the
// screen shows the text and Backspace erases one character and its slot; a CR in it ends the
// input, no control byte reaches the text and a cursor or function key is one key ignored whole.
std::vector<std::string> NextUnits(Terminal& t) {
  TerminalParts& p = Parts(t);
  for (;;) {
    StepBoundary(t);
    p.keyboard.Pump();
    if (p.keyboard.KeyWaiting()) return {p.keyboard.ReadUnit()};
    std::vector<std::string> keys = TakeCallerKeys(p.port, p.callerKeys, *p.clock);
    if (!keys.empty()) return keys;
    WaitForInput(t, p.inactivityDeadline);
  }
}

enum class Outcome { More, Done, Command };

Outcome TakeUnit(Terminal& t, Field& f, const std::string& unit, int length) {
  if (unit == "\b") {
    if (f.accepted) {
      if (Parts(t).screen.Col() > f.startColumn) {
        int row = Parts(t).screen.Row(), col = Parts(t).screen.Col();
        MoveCursor(t, row, col - 2);
        PrintBoth(t, "_ ", ";");
        MoveCursor(t, row, col - 2);
        if (!f.collected.empty()) f.collected.pop_back();
      } else {
        PrintBoth(t, "\a", ";");
      }
    }
    return Outcome::More;
  }
  if (unit == "\r") return Outcome::Done;
  if (!f.secret && unit.size() == 1 && kCommandKeys.find(unit[0]) != std::string_view::npos)
    return Outcome::Command;
  std::string upper = f.secret ? unit : Cp437UpperText(unit);
  // A unit that would run past the field (a paste) is cut at its last slot.
  const size_t room =
      length > static_cast<int>(f.collected.size()) ? length - f.collected.size() : 0;
  if (upper.size() > room) upper.resize(room);
  if (!upper.empty() && AllPrintable(upper)) {
    std::string echo = (f.secret ? std::string(upper.size(), '*') : upper) + " ";
    // The caller's echo ends in one NUL byte after the blank, as the door has always sent it;
    // a terminal shows nothing for it, and the local screen never gets it.
    SendString(Parts(t).port, echo + std::string(1, '\0'));
    Parts(t).screen.WriteText(echo);
    StepBoundary(t);
    f.collected += upper;
    f.accepted = true;
  }
  return static_cast<int>(f.collected.size()) >= length ? Outcome::Done : Outcome::More;
}

std::string ReadField(Terminal& t, int length, bool secret) {
  ArmInactivity(t);
  Field f;
  f.secret = secret;
  SetColor(t, 0, 7);
  FlushCallerKeys(Parts(t).port, Parts(t).callerKeys, *Parts(t).clock);
  PrintBoth(t, " ", ";");
  f.startColumn = Parts(t).screen.Col();
  for (int i = 0; i < length; ++i) PrintBoth(t, "_ ", ";");
  MoveCursor(t, Parts(t).screen.Row(), f.startColumn);
  for (;;) {
    for (const std::string& key : NextUnits(t)) {
      Outcome o = TakeUnit(t, f, key, length);
      if (o != Outcome::More) {
        DisarmInactivity(t);
        SetColor(t, 7, 0);
        return o == Outcome::Command ? key : f.collected;
      }
    }
  }
}

}  // namespace

std::string ReadCallerLine(Terminal& t, int length) { return ReadField(t, length, false); }

std::string ReadCallerSecret(Terminal& t, int length) { return ReadField(t, length, true); }

void WaitDroppingKeys(Terminal& t, int64_t ms) {
  TerminalParts& p = Parts(t);
  const int64_t end = p.clock->MonotonicMs() + ms;
  for (;;) {
    StepBoundary(t);
    p.keyboard.Pump();
    while (p.keyboard.KeyWaiting()) p.keyboard.ReadUnit();
    TakeCallerKeys(p.port, p.callerKeys, *p.clock);
    if (p.clock->MonotonicMs() >= end) return;
    WaitForInput(t, end);
  }
}

}  // namespace mp
