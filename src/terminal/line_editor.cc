// The line editor: one input field, keys from both sides, echo on both screens.
#include "terminal/line_editor.h"

#include <string>

#include "terminal/output.h"

namespace mp {

namespace {

struct Field {
  std::string collected;
  bool accepted = false;
  int startColumn = 1;
};

bool AllPrintable(std::string_view unit) {
  for (unsigned char c : unit)
    if (c < 32 || c > 126) return false;
  return true;
}

// What the caller sent since the last read, as units: printable bytes that arrived together are
// one unit, as they always were; anything else (a paste ending in CR, a telnet packet, keys with an
// escape sequence among them) is taken key by key, so its CR ends the input, no control byte
// reaches the text and a cursor or function key is one key ignored whole.
std::vector<std::string> CallerUnits(std::vector<std::string> keys) {
  std::string joined;
  for (const std::string& k : keys) {
    if (k.size() != 1 || !AllPrintable(k)) return keys;
    joined += k;
  }
  return {joined};
}

// The next units: a local key when one is pressed (whole: an extended key is one unit), otherwise
// every key the caller has sent.
std::vector<std::string> NextUnits(Terminal& t) {
  for (;;) {
    StepBoundary(t);
    t.keyboard.Pump();
    if (t.keyboard.KeyWaiting()) return {t.keyboard.ReadUnit()};
    std::vector<std::string> keys = TakeCallerKeys(t.port, t.callerKeys, *t.clock);
    if (!keys.empty()) return CallerUnits(std::move(keys));
    WaitForInput(t, t.traps.inactivityDeadline);
  }
}

enum class Outcome { More, Done, Command };

Outcome TakeUnit(Terminal& t, Field& f, const std::string& unit, int length) {
  if (unit == "\b") {
    if (f.accepted) {
      if (t.screen.col > f.startColumn) {
        int row = t.screen.row, col = t.screen.col;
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
  if (unit.size() == 1 && kCommandKeys.find(unit[0]) != std::string_view::npos) return Outcome::Command;
  std::string upper = unit;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (!upper.empty() && AllPrintable(upper)) {
    std::string echo = upper + " ";
    SendString(t.port, echo + std::string(1, '\0'));
    WriteText(t.screen, echo);
    StepBoundary(t);
    f.collected += upper;
    f.accepted = true;
  }
  return static_cast<int>(f.collected.size()) >= length ? Outcome::Done : Outcome::More;
}

}  // namespace

void ReadCallerLine(Terminal& t, std::string& result, int length) {
  ArmInactivity(t);
  Field f;
  SetColor(t, 0, 7);
  FlushCallerKeys(t.port, t.callerKeys, *t.clock);
  PrintBoth(t, " ", ";");
  f.startColumn = t.screen.col;
  for (int i = 0; i < length; ++i) PrintBoth(t, "_ ", ";");
  MoveCursor(t, t.screen.row, f.startColumn);
  for (;;) {
    for (const std::string& key : NextUnits(t)) {
      Outcome o = TakeUnit(t, f, key, length);
      if (o == Outcome::Command) {
        result = key;
        DisarmInactivity(t);
        SetColor(t, 7, 0);
        return;
      }
      if (o == Outcome::Done) {
        result = f.collected;
        DisarmInactivity(t);
        SetColor(t, 7, 0);
        return;
      }
    }
  }
}

}  // namespace mp
