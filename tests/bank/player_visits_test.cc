// The visits file: each start counted by name and day, a used-up day refused without a trace, and
// the file reading back as written.
#include "bank/player_visits.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace mp {
namespace {

// Plays one sequence of visit starts into a single scratch directory, then reads the file back.
// Each row's expected count rests on what the rows before it left there, so the steps cannot be
// reordered or run alone. A refused start must leave the count as it was, and a new day starts
// counting from 1 again.
TEST(PlayerVisits, EachStartIsCountedByNameAndDayUpToTheLimit) {
  test::ScratchDir d;
  const std::string dir = d.path + "/";
  FixedClock clock;
  clock.wall = {2026, 12, 25, 20 * 3600 + 15 * 60 + 30.5};
  const struct {
    const char* name;
    int day, limit;
    bool allowed, seen;
    int today;
  } steps[] = {
      {"BOB", 25, 2, true, false, 1}, {"ANN", 25, 2, true, false, 1}, {"BOB", 25, 2, true, true, 2},
      {"BOB", 25, 2, false, true, 2}, {"BOB", 25, 0, true, true, 3},  {"BOB", 26, 2, true, true, 1},
      {"BOB", 26, 1, false, true, 1},
  };
  // A limit of 0 refuses nothing: BOB's third start on day 25 is turned away at limit 2, then
  // allowed at 0 and counted as 3.
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.name) + " on " + std::to_string(s.day) + " limit " +
                 std::to_string(s.limit));
    clock.wall.day = s.day;
    const VisitStart start = RecordVisitStart(dir, s.name, clock, s.limit);
    EXPECT_EQ(start.allowed, s.allowed);
    EXPECT_EQ(start.seenBefore, s.seen);
    EXPECT_EQ(start.visitsToday, s.today);
  }
  const std::vector<PlayerVisit> visits = ReadVisits(dir);
  // One entry a name: BOB's day 26 has replaced his day 25.
  ASSERT_EQ(visits.size(), 2u);
  EXPECT_EQ(visits[0].name, "BOB");  // the latest first
  EXPECT_EQ(visits[0].date, "12-26-2026");
  EXPECT_EQ(visits[0].time, "20:15");
  EXPECT_EQ(visits[0].visitsThatDay, 1);
  EXPECT_EQ(visits[1].name, "ANN");
  EXPECT_EQ(ComposeVisits(visits), "BOB\r\n12-26-2026 20:15 1\r\nANN\r\n12-25-2026 20:15 1\r\n");
  EXPECT_EQ(ComposeVisits(ParseVisits(ComposeVisits(visits))), ComposeVisits(visits));
}

}  // namespace
}  // namespace mp
