// The line editor: one input field, keys from both sides, echo on both screens.
#include "terminal/line_editor.h"

#include <string>

#include "terminal/output.h"
#include "terminal/terminal_parts.h"
#include "common/text.h"

namespace mp {

namespace {

constexpr size_t kMaxUnit = 1024;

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

// The next unit: a local key when one is pressed, otherwise everything the caller has sent.
std::string NextUnit(Terminal& t) {
  for (;;) {
    StepBoundary(t);
    Parts(t).keyboard.Pump();
    if (Parts(t).keyboard.KeyWaiting()) return Parts(t).keyboard.ReadUnit();
    if (CharsWaiting(Parts(t).port) > 0) {
      std::string unit;
      while (unit.size() < kMaxUnit && CharsWaiting(Parts(t).port) > 0) unit += ReadChar(Parts(t).port);
      return unit;
    }
    WaitForInput(t, Parts(t).inactivityDeadline);
  }
}

enum class Outcome { More, Done, Command };

Outcome TakeUnit(Terminal& t, Field& f, const std::string& unit, int length) {
  if (unit == "\b") {
    if (f.accepted) {
      if (Parts(t).screen.col > f.startColumn) {
        int row = Parts(t).screen.row, col = Parts(t).screen.col;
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
  std::string upper = UpperAscii(unit);
  // A unit that would run past the field (a paste) is cut at its last slot.
  const size_t room = length > static_cast<int>(f.collected.size()) ? length - f.collected.size() : 0;
  if (upper.size() > room) upper.resize(room);
  if (!upper.empty() && AllPrintable(upper)) {
    std::string echo = upper + " ";
    SendString(Parts(t).port, echo + std::string(1, '\0'));
    WriteText(Parts(t).screen, echo);
    StepBoundary(t);
    f.collected += upper;
    f.accepted = true;
  }
  return static_cast<int>(f.collected.size()) >= length ? Outcome::Done : Outcome::More;
}

}  // namespace

std::string ReadCallerLine(Terminal& t, int length) {
  ArmInactivity(t);
  Field f;
  SetColor(t, 0, 7);
  FlushInput(Parts(t).port);
  PrintBoth(t, " ", ";");
  f.startColumn = Parts(t).screen.col;
  for (int i = 0; i < length; ++i) PrintBoth(t, "_ ", ";");
  MoveCursor(t, Parts(t).screen.row, f.startColumn);
  for (;;) {
    std::string unit = NextUnit(t);
    // A burst that holds anything but printable bytes (a paste ending in CR, a telnet packet) is
    // taken key by key, so its CR ends the input and no control byte reaches the text.
    std::vector<std::string> keys;
    if (unit.size() > 1 && !AllPrintable(unit)) {
      for (char c : unit) keys.emplace_back(1, c);
    } else {
      keys.push_back(unit);
    }
    for (const std::string& key : keys) {
      Outcome o = TakeUnit(t, f, key, length);
      if (o != Outcome::More) {
        DisarmInactivity(t);
        SetColor(t, 7, 0);
        return o == Outcome::Command ? key : f.collected;
      }
    }
  }
}

}  // namespace mp
