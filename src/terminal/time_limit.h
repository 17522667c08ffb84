// The caller's time limit on the BBS: counted from the door's start on the terminal's clock,
// warned at 5, 3, 2 and 1 minutes left over the caller's bottom row, and up at its deadline, when
// the next step boundary (or the input wait under way) ends the visit. The sysop may give or take
// time; a chat stops the clock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "screen/grid.h"
#include "terminal/terminal.h"

namespace mp {

inline constexpr std::array<int, 4> kWarningMinutes = {5, 3, 2, 1};
constexpr int64_t kMinuteMs = 60000;
constexpr int64_t kWarningShownMs = 5000;
constexpr int kSysopTimeStepMinutes = 5;

// What the terminal keeps of the limit.
struct TimeLimitFacts {
  int64_t doorStartMs = 0;
  int64_t minuteMs = kMinuteMs;         // real milliseconds per minute of the limit
  std::optional<int64_t> deadlineMs;    // none: no limit
  int warnedLevel = 0;                  // the lowest warning minute shown; 0 while none is due
  bool marked = false;                  // the deadline passed while the limit counted
  std::optional<int64_t> warningUntilMs;  // a warning stands over the caller's row until then
  int warningRow = 0;
  std::array<Cell, kScreenCols> rowUnderWarning{};  // the grid's row while the warning stands on it
};

// Setting up: how long a minute of the limit lasts (a test aid), and the limit itself in seconds
// from the door's start (none: no limit). The door started when its terminal was made (or given
// its clock), unless it is told when (the caller's line was settled before the terminal was made).
void CountTimeFrom(Terminal& t, int64_t startMs);
void SetMinuteLength(Terminal& t, int64_t ms);
void SetTimeLimit(Terminal& t, std::optional<int64_t> seconds);
// The sysop's change, in minutes (negative takes time); taking time from no limit sets one of
// what is left after the change counted from now.
void ChangeTimeLimit(Terminal& t, int minutes);
// Seconds of the limit left now (0 once it is up); none without a limit.
std::optional<int64_t> TimeLeftSeconds(const Terminal& t);

// For the terminal's waits: the warning due now, shown over the bottom row of both screens (the
// cursor and colour put back at once; the grid's row kept aside); the row put back and drawn
// again from the grid, which every wait does before it returns, so the grid never holds a warning
// outside a wait; the next moment the wait must wake for the limit; and every deadline moved on
// after the clock stood still (a chat).
void ShowDueTimeWarning(Terminal& t);
void RestoreWarningRow(Terminal& t);
std::optional<int64_t> NextTimeLimitEventMs(const Terminal& t);

// The whole minutes a time left shows as, rounded up (59 s left shows as 1 minute).
inline int64_t MinutesShown(int64_t leftMs, int64_t minuteMs) { return (leftMs + minuteMs - 1) / minuteMs; }
void ShiftTimersAfterPause(Terminal& t, int64_t pausedMs);
// Whether the time is up and the limit counts (marks it).
bool TimeUpDue(Terminal& t);

// The warning's text for a number of minutes left.
std::string TimeWarningText(int minutes);

}  // namespace mp
