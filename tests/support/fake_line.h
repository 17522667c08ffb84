// A line for unit tests: records every byte the door sends and plays back scripted caller bytes,
// one scripted chunk per read (so a test decides what arrives together as one unit).
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "terminal/port/line.h"
#include "terminal/terminal.h"

namespace mp::test {

class FakeLine : public Line {
 public:
  int PollFd() const override { return -1; }
  size_t ReadAvailable(char* buf, size_t cap) override;
  bool Write(std::string_view bytes) override;
  bool CarrierPresent() override { return carrier; }
  void DropDtr() override { dtrDropped = true; }
  void Close() override { closed = true; }
  long WriteCalls() const override { return writes; }

  std::deque<std::string> incoming;  // each entry arrives as one read
  std::string sent;
  bool carrier = true;
  bool dtrDropped = false;
  bool closed = false;
  long writes = 0;
};

// A terminal on a fake line with a fixed clock and no sysop terminal; the FakeLine stays owned by
// the terminal's port and is returned for scripting.
struct FakeTerminal {
  FakeTerminal();
  Terminal term;
  FixedClock clock;
  FakeLine* line;  // owned by term.port
  // Everything sent so far (output collected but not flushed included).
  std::string Sent();
  // Forgets what was sent so far.
  void ClearSent();
};

}  // namespace mp::test
