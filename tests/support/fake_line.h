// A line for unit tests: records every byte the door sends and plays back scripted caller bytes.
// A scripted entry arrives only when the door waits for input, one entry per wait, so each entry
// is exactly one unit for the line editor (as a key typed after the prompt appeared). When the
// script has run out, the wait moves the clock past any deadline, so an under-scripted test ends
// with the inactivity trap instead of hanging.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "port/line.h"
#include "terminal/terminal.h"
#include "terminal/terminal_parts.h"

namespace mp::test {

class FakeLine : public Line {
 public:
  int PollFd() const override { return -1; }
  size_t ReadAvailable(char* buf, size_t cap) override;
  bool Write(std::string_view bytes) override;
  bool CarrierPresent() override { return carrier; }
  void DropDtr() override { dtrDropped = true; }
  void Close() override { closed = true; }
  void OnWait() override;
  long WriteCalls() const override { return writes; }

  std::deque<std::string> incoming;  // scripted: one entry arrives per wait
  std::string ready;                 // arrived, not yet read by the door
  std::string sent;
  bool carrier = true;
  bool hangUpWhenScriptEnds = false;  // the caller drops instead of going idle
  bool dtrDropped = false;
  bool closed = false;
  long writes = 0;
  FixedClock* clock = nullptr;
};

// A trap policy under which the line's carrier loss counts too, as in a remote visit.
const TrapPolicy& EveryTrapCounts();

// A terminal on a fake line with a fixed clock and no sysop terminal; the FakeLine stays owned by
// the terminal's port and is returned for scripting.
struct FakeTerminal {
  FakeTerminal();
  Terminal term;
  FixedClock clock;
  FakeLine* line;  // owned by Parts(term).port
  // Queues caller units (each arrives at one wait of the door).
  void Type(std::initializer_list<std::string> units);
  // Everything sent so far (output collected but not flushed included).
  std::string Sent();
  // Forgets what was sent so far.
  void ClearSent();
};

}  // namespace mp::test
