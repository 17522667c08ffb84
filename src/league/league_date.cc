// Day numbers of the civil calendar.
#include "league/league_date.h"

namespace mp {

namespace {

// Checks the door's dates and turns them into day numbers. DayNumber cuts the text at fixed
// places, reads the parts with Digits and bounds the day with DaysInMonth; only then does it call
// DaysFromCivil, which checks nothing itself.
bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int64_t y, int m) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 to y-m-d of the proleptic Gregorian calendar (the well-known
// era-of-400-years count).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Years are counted from March, which puts the leap day last: March 1 is day 0 and February 29
  // is 337 + 28 = 365.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::optional<int> Digits(std::string_view s) {
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

std::optional<int64_t> DayNumber(std::string_view date) {
  if (date.size() != 10 || date[2] != '-' || date[5] != '-') return std::nullopt;
  auto m = Digits(date.substr(0, 2)), d = Digits(date.substr(3, 2)), y = Digits(date.substr(6, 4));
  // The month must be tested before DaysInMonth uses it as an index.
  if (!m || !d || !y || *y < 1980 || *m < 1 || *m > 12 || *d < 1 || *d > DaysInMonth(*y, *m))
    return std::nullopt;
  return DaysFromCivil(*y, *m, *d);
}

int64_t EpochSeconds(int64_t dayNumber, double secondsSinceMidnight) {
  return dayNumber * 86400 + static_cast<int64_t>(secondsSinceMidnight);
}

}  // namespace mp
