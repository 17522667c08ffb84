// How a visit's ending travels from a listener's visit to its log line.
#include "common/visit_ending.h"

#include <gtest/gtest.h>

#include <iterator>

#include "common/caller_log.h"

namespace mp {
namespace {

// An ending is packed into an exit status by EndingExitStatus, turned into words by
// DescribeEndingStatus, and those words stand in the CallerRecord that CallerLogLine prints.
TEST(VisitEnding, EveryEndingSurvivesTheExitStatusAndItsLogLine) {
  const VisitEnding endings[] = {
      {EndingKind::Orderly, 0},   {EndingKind::Carrier, 0}, {EndingKind::Inactivity, 0},
      {EndingKind::TimeLimit, 0}, {EndingKind::Error, 62},  {EndingKind::Error, 70},
  };
  const char* words[] = {"orderly", "carrier", "inactivity", "time limit", "error 62", "error 70"};
  for (size_t i = 0; i < std::size(endings); ++i) {
    int status = EndingExitStatus(endings[i]);
    // A process hands on only the low eight bits of its exit status, so a value outside 0 to 255
    // would change on the way.
    EXPECT_GE(status, 0);
    EXPECT_LE(status, 255);
    EXPECT_EQ(DescribeEndingStatus(status), words[i]);
  }
  // 999 does not fit, so its number is lost and only the kind survives.
  EXPECT_EQ(DescribeEndingStatus(EndingExitStatus({EndingKind::Error, 999})), "error");
  EXPECT_EQ(DescribeEndingStatus(42), "exit 42");

  CallerRecord r;
  // tm_year counts from 1900 and tm_mon from 0: 126 and 11 mean December 2026.
  r.endedAt.tm_year = 126;
  r.endedAt.tm_mon = 11;
  r.endedAt.tm_mday = 3;
  r.endedAt.tm_hour = 7;
  r.endedAt.tm_min = 5;
  r.endedAt.tm_sec = 9;
  r.peer = "[::1]:40112";
  r.pid = 4242;
  r.ending = "error 70";
  r.lengthMs = 83249;
  EXPECT_EQ(CallerLogLine(r), "2026-12-03 07:05:09 [::1]:40112 pid 4242 error 70 83.2 s\n");
  r.ending = "orderly";
  // Left empty above, balances added nothing, not even a blank.
  r.balances = "balance 500 -> 650";
  EXPECT_EQ(CallerLogLine(r),
            "2026-12-03 07:05:09 [::1]:40112 pid 4242 orderly 83.2 s balance 500 -> 650\n");
}

}  // namespace
}  // namespace mp
