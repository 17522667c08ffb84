// The date text and the wall time as text.
#include "common/clock.h"

#include <cstdio>

namespace mp {

std::string DateText(const WallTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month, t.day, t.year);
  return buf;
}

std::string DateText(Clock& clock) { return DateText(clock.Now()); }

bool ParseWallTime(const std::string& text, WallTime* out) {
  int mo, d, y, h = 0, mi = 0, s = 0, cs = 0;
  int n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d.%d", &mo, &d, &y, &h, &mi, &s, &cs);
  // With fewer than three items read, some of mo, d and y are unset, so n is tested first. Missing
  // time items keep their 0, and out is untouched on failure.
  if (n < 3 || mo < 1 || mo > 12 || d < 1 || d > 31 || y < 0 || y > 9999) return false;
  if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || cs < 0 || cs > 99) return false;
  out->year = y;
  out->month = mo;
  out->day = d;
  // "17:05:01.50" gives 61200 + 300 + 1 + 0.5 = 61501.5.
  out->secondsSinceMidnight = h * 3600 + mi * 60 + s + cs / 100.0;
  return true;
}

}  // namespace mp
