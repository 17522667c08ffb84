// The door's clock: a monotonic time for deadlines, and the wall clock for dates and for the random
// source's reseed. The real one is the platform's (port/system_clock.h); tests set one by hand.
#pragma once

#include <cstdint>
#include <string>

namespace mp {

struct WallTime {
  int year = 1970, month = 1, day = 1;  // month 1-12
  double secondsSinceMidnight = 0;      // with hundredths
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t MonotonicMs() = 0;
  virtual WallTime Now() = 0;
};

// A clock a test sets by hand.
class FixedClock : public Clock {
 public:
  int64_t MonotonicMs() override { return monotonicMs; }
  WallTime Now() override { return wall; }
  int64_t monotonicMs = 0;
  WallTime wall;
};

// Today's date as the text "MM-DD-YYYY".
std::string DateText(Clock& clock);
std::string DateText(const WallTime& t);

// Parses "MM-DD-YYYY HH:MM:SS.cc" (time part optional); false on a malformed text.
bool ParseWallTime(const std::string& text, WallTime* out);

}  // namespace mp
