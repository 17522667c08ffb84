// The caller's time limit on the BBS as plain arithmetic on moments (monotonic ms): counted from
// the door's start, warned at 5, 3, 2 and 1 minutes left, up at its deadline. The sysop may give
// or take time; a chat stops the clock. No terminal here: the terminal ends the visit at the
// deadline, the console draws the warnings and the status line reads the minutes left.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace mp {

inline constexpr std::array<int, 4> kWarningMinutes = {5, 3, 2, 1};
constexpr int64_t kMinuteMs = 60000;
constexpr int kSysopTimeStepMinutes = 5;

struct TimeLimit {
  int64_t startMs = 0;                // the door's start
  int64_t minuteMs = kMinuteMs;       // real milliseconds per minute of the limit
  std::optional<int64_t> deadlineMs;  // none: no limit
  int warnedLevel = 0;                // the lowest warning minute given; 0 while none was due
  bool expired = false;               // the deadline was found passed
};

// The whole minutes a time left shows as, rounded up (59 s left shows as 1 minute).
inline int64_t MinutesShown(int64_t leftMs, int64_t minuteMs) {
  return (leftMs + minuteMs - 1) / minuteMs;
}

// The limit in seconds from the start (none: no limit); the warnings and the expiry start over.
void SetLimitSeconds(TimeLimit& limit, std::optional<int64_t> seconds);
// The sysop's change, in minutes (negative takes time); taking time from no limit sets one of
// what is left after the change counted from now. Warnings passed before time was given come
// again when their minute comes again.
void ChangeLimit(TimeLimit& limit, int minutes, int64_t nowMs);
// Every deadline moved on after the clock stood still.
void ShiftLimit(TimeLimit& limit, int64_t pausedMs);

// Seconds left now (0 once it is up); none without a limit.
std::optional<int64_t> SecondsLeft(const TimeLimit& limit, int64_t nowMs);
// Whole minutes left now, rounded up (0 once it is up); none without a limit.
std::optional<int64_t> MinutesLeft(const TimeLimit& limit, int64_t nowMs);
// When the minutes left drop by one next; none without a limit or once it is up.
std::optional<int64_t> NextMinuteDropMs(const TimeLimit& limit, int64_t nowMs);

// The warning due now, as the minutes it tells of (rounded up), taken once: each warning minute
// is given at most once, and one reached late is given alone. None when none is due.
std::optional<int> TakeDueWarning(TimeLimit& limit, int64_t nowMs);
// When the next warning is due; none when no warning is left or there is no limit.
std::optional<int64_t> NextWarningMs(const TimeLimit& limit);

// Whether the time is up (it stays up once found so).
bool LimitExpired(TimeLimit& limit, int64_t nowMs);

}  // namespace mp
