// The time limit's arithmetic against hand-worked moments: the seconds and minutes left, each
// warning once (a late one alone), the status line's next minute, the expiry, the sysop's changes.
#include "terminal/time_limit.h"

#include <gtest/gtest.h>

namespace mp {
namespace {

constexpr int64_t kMin = 60000;

TEST(TimeLimit, TenMinutesFromTheStartHandWorked) {
  TimeLimit limit;
  SetLimitSeconds(limit, 600);
  ASSERT_EQ(limit.deadlineMs, 600000);
  const struct {
    int64_t now;
    std::optional<int64_t> seconds, minutes;
    std::optional<int> warning;  // the warning taken at this moment, in minutes
    std::optional<int64_t> nextWarning, nextMinuteDrop;
    bool expired;
  } steps[] = {
      {0, 600, 10, std::nullopt, 300000, 60000, false},
      {59999, 540, 10, std::nullopt, 300000, 60000, false},  // 540.001 s
      {60000, 540, 9, std::nullopt, 300000, 120000, false},
      {299999, 300, 6, std::nullopt, 300000, 300000, false},  // 5 min and 1 ms: no warning yet
      {300000, 300, 5, 5, 420000, 360000, false},
      {300001, 299, 5, std::nullopt, 420000, 360000, false},  // the five-minute warning once
      {430000, 170, 3, 3, 480000, 480000, false},
      {590000, 10, 1, 1, std::nullopt, 600000, false},  // two minutes was missed: one minute alone
      {599999, 0, 1, std::nullopt, std::nullopt, 600000, false},
      {600000, 0, 0, std::nullopt, std::nullopt, std::nullopt, true},
      {700000, 0, 0, std::nullopt, std::nullopt, std::nullopt, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.now);
    EXPECT_EQ(SecondsLeft(limit, s.now), s.seconds);
    EXPECT_EQ(MinutesLeft(limit, s.now), s.minutes);
    EXPECT_EQ(TakeDueWarning(limit, s.now), s.warning);
    EXPECT_EQ(NextWarningMs(limit), s.nextWarning);
    EXPECT_EQ(NextMinuteDropMs(limit, s.now), s.nextMinuteDrop);
    EXPECT_EQ(LimitExpired(limit, s.now), s.expired);
  }
}

TEST(TimeLimit, NoLimitHasNothingLeftToCountAndAMinuteOfTheTestAidScales) {
  TimeLimit none;
  EXPECT_EQ(SecondsLeft(none, 5), std::nullopt);
  EXPECT_EQ(MinutesLeft(none, 5), std::nullopt);
  EXPECT_EQ(TakeDueWarning(none, 5), std::nullopt);
  EXPECT_EQ(NextWarningMs(none), std::nullopt);
  EXPECT_FALSE(LimitExpired(none, int64_t{1} << 50));

  TimeLimit fast;
  fast.startMs = 500;
  fast.minuteMs = 2000;
  SetLimitSeconds(fast, 61);  // a minute and a second of two-second minutes
  EXPECT_EQ(fast.deadlineMs, 500 + 2000 + 33);
  EXPECT_EQ(SecondsLeft(fast, 500), 60);  // 2033 ms of two-second minutes: 60.99 s
  EXPECT_EQ(SecondsLeft(fast, 1533), 30);
  ShiftLimit(fast, 1000);
  EXPECT_EQ(fast.deadlineMs, 3533);
}

TEST(TimeLimit, TheSysopsChanges) {
  const struct {
    const char* name;
    std::optional<int64_t> deadline;
    int warned;
    int64_t now;
    int minutes;
    std::optional<int64_t> deadlineAfter;
    int warnedAfter;
  } cases[] = {
      {"more than no limit is no limit", std::nullopt, 0, 1000, 5, std::nullopt, 0},
      {"less than no limit is five minutes from now", std::nullopt, 0, 1000, -5, 1000 + 5 * kMin,
       0},
      {"taking more than is left leaves none", 600000, 1, 590000, -5, 590000, 1},
      {"given back above every warning: all come again", 600000, 1, 590000, 5, 900000, 0},
      {"given back to three minutes: the two-minute one comes again", 600000, 2, 500000, 1, 660000,
       3},
      {"given back within the same warning: nothing comes again", 600000, 3, 430000, 0, 600000, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TimeLimit limit;
    limit.deadlineMs = c.deadline;
    limit.warnedLevel = c.warned;
    ChangeLimit(limit, c.minutes, c.now);
    EXPECT_EQ(limit.deadlineMs, c.deadlineAfter);
    EXPECT_EQ(limit.warnedLevel, c.warnedAfter);
  }
}

}  // namespace
}  // namespace mp
