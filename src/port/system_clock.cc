// The real clock: the kernel's monotonic and wall clocks.
#include "port/system_clock.h"

#include <time.h>

#include <cstdlib>
#include <ctime>

namespace mp {

namespace {

// Gives the program its time through one shared instance: monotonic milliseconds come straight
// from the kernel, while wall time is either a moment parsed once at construction or a fresh local
// reading.
class RealClock : public Clock {
 public:
  RealClock() {
    const char* fixed = std::getenv("MOONPURSE_TIME");
    if (fixed && ParseWallTime(fixed, &fixed_)) haveFixed_ = true;
  }
  int64_t MonotonicMs() override {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  }
  WallTime Now() override {
    if (haveFixed_) return fixed_;
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    WallTime w;
    w.year = tm.tm_year + 1900;
    w.month = tm.tm_mon + 1;
    w.day = tm.tm_mday;
    long hundredths = ts.tv_nsec / 10000000;
    // Hundredths are cut, not rounded: 13:05:09 plus 987654321 ns gives 47109 + 98 / 100.0 =
    // 47109.98.
    w.secondsSinceMidnight = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec + hundredths / 100.0;
    return w;
  }

 private:
  bool haveFixed_ = false;
  WallTime fixed_;
};

}  // namespace

std::tm LocalTimeNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}

Clock& SystemClock() {
  // Built on the first call, so the environment is read then and not again.
  static RealClock clock;
  return clock;
}

}  // namespace mp
