// The real clock and the date text.
#include "common/clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace mp {

namespace {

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
    w.secondsSinceMidnight = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec + hundredths / 100.0;
    return w;
  }

 private:
  bool haveFixed_ = false;
  WallTime fixed_;
};

}  // namespace

Clock& SystemClock() {
  static RealClock clock;
  return clock;
}

std::string DateText(const WallTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month, t.day, t.year);
  return buf;
}

std::string DateText(Clock& clock) { return DateText(clock.Now()); }

bool ParseWallTime(const std::string& text, WallTime* out) {
  int mo, d, y, h = 0, mi = 0, s = 0, cs = 0;
  int n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d.%d", &mo, &d, &y, &h, &mi, &s, &cs);
  if (n < 3 || mo < 1 || mo > 12 || d < 1 || d > 31 || y < 0 || y > 9999) return false;
  if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || cs < 0 || cs > 99) return false;
  out->year = y;
  out->month = mo;
  out->day = d;
  out->secondsSinceMidnight = h * 3600 + mi * 60 + s + cs / 100.0;
  return true;
}

}  // namespace mp
