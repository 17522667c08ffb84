// The caller's time limit's arithmetic.
#include "terminal/time_limit.h"

#include <algorithm>

namespace mp {

namespace {

// The lowest warning minute that the time left has reached; 0 above the highest.
int WarningLevel(int64_t leftMs, int64_t minuteMs) {
  // kWarningMinutes runs from high to low, so the last match is the lowest minute reached: with
  // 150 s left and real minutes, 5 and 3 match, 2 does not, and the level is 3.
  int level = 0;
  for (int w : kWarningMinutes)
    if (leftMs <= w * minuteMs) level = w;
  return level;
}

}  // namespace

// The deadline counts from startMs, not from now, so a limit shorter than the time already used is
// up at once.
void SetLimitSeconds(TimeLimit& limit, std::optional<int64_t> seconds) {
  limit.warnedLevel = 0;
  limit.expired = false;
  if (!seconds) {
    limit.deadlineMs.reset();
    return;
  }
  // Seconds times the length of a minute over 60, in an order that neither overflows nor loses
  // the seconds of a limit of a few minutes.
  limit.deadlineMs =
      limit.startMs + *seconds / 60 * limit.minuteMs + *seconds % 60 * limit.minuteMs / 60;
}

void ChangeLimit(TimeLimit& limit, int minutes, int64_t nowMs) {
  if (!limit.deadlineMs) {
    if (minutes >= 0) return;  // more time than no limit is still no limit
    limit.deadlineMs = nowMs + kSysopTimeStepMinutes * limit.minuteMs;
    return;
  }
  // Taking more than is left puts the deadline at now, never before it. An expired flag already
  // set is not cleared here.
  limit.deadlineMs = std::max(nowMs, *limit.deadlineMs + minutes * limit.minuteMs);
  if (minutes > 0) {
    const int level = WarningLevel(*limit.deadlineMs - nowMs, limit.minuteMs);
    // Given time can only re-arm warnings. Warned at 1 with 30 s left, 2 more minutes give level
    // 3, so 2 and 1 come again; 5 more give level 0, and all four do.
    if (level == 0 || level > limit.warnedLevel) limit.warnedLevel = level;
  }
}

void ShiftLimit(TimeLimit& limit, int64_t pausedMs) {
  if (limit.deadlineMs) *limit.deadlineMs += pausedMs;
}

std::optional<int64_t> SecondsLeft(const TimeLimit& limit, int64_t nowMs) {
  if (!limit.deadlineMs) return std::nullopt;
  const int64_t leftMs = std::max<int64_t>(0, *limit.deadlineMs - nowMs);
  // Whole minutes and the rest are converted apart, rounding down: 90500 ms left is 60 + 30 = 90
  // seconds.
  return leftMs / limit.minuteMs * 60 + leftMs % limit.minuteMs * 60 / limit.minuteMs;
}

std::optional<int64_t> MinutesLeft(const TimeLimit& limit, int64_t nowMs) {
  if (!limit.deadlineMs) return std::nullopt;
  return MinutesShown(std::max<int64_t>(0, *limit.deadlineMs - nowMs), limit.minuteMs);
}

std::optional<int64_t> NextMinuteDropMs(const TimeLimit& limit, int64_t nowMs) {
  if (!limit.deadlineMs) return std::nullopt;
  const int64_t leftMs = *limit.deadlineMs - nowMs;
  if (leftMs <= 0) return std::nullopt;
  // 150000 ms left shows as 3, and the display turns to 2 when exactly 120000 ms are left.
  return *limit.deadlineMs - (MinutesShown(leftMs, limit.minuteMs) - 1) * limit.minuteMs;
}

std::optional<int> TakeDueWarning(TimeLimit& limit, int64_t nowMs) {
  if (!limit.deadlineMs) return std::nullopt;
  const int64_t leftMs = *limit.deadlineMs - nowMs;
  if (leftMs <= 0) return std::nullopt;
  const int level = WarningLevel(leftMs, limit.minuteMs);
  // Only a level below the last one given is due. Going from 5 straight to 90 s left gives level
  // 2, and the warning at 3 is skipped for good.
  if (level == 0 || (limit.warnedLevel != 0 && level >= limit.warnedLevel)) return std::nullopt;
  limit.warnedLevel = level;
  // The number told follows the time left, not the level: a limit of 4 minutes is at level 5 from
  // the start but tells of 4.
  return static_cast<int>(MinutesShown(leftMs, limit.minuteMs));
}

std::optional<int64_t> NextWarningMs(const TimeLimit& limit) {
  if (!limit.deadlineMs) return std::nullopt;
  // The first minute below the last one given is the next due; the moment returned may already
  // have passed if that warning was not taken yet.
  for (int w : kWarningMinutes)
    if (limit.warnedLevel == 0 || w < limit.warnedLevel)
      return *limit.deadlineMs - w * limit.minuteMs;
  return std::nullopt;
}

bool LimitExpired(TimeLimit& limit, int64_t nowMs) {
  if (!limit.deadlineMs) return false;
  if (nowMs >= *limit.deadlineMs) limit.expired = true;
  return limit.expired;
}

}  // namespace mp
