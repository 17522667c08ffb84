// The shared random source against values worked out apart from the door's code (a few lines of
// integer arithmetic and IEEE 754 bit packing done by hand in a scratch script).
#include "games/random_source.h"

#include <gtest/gtest.h>

namespace mp {
namespace {

TEST(RandomSource, SequenceFromTheStartingState) {
  RandomSource r;
  EXPECT_EQ(r.state, 327680u);
  const uint32_t states[] = {11837123, 8949370, 9722709, 4858052, 5065847};
  for (uint32_t s : states) {
    EXPECT_EQ(NextRandom(r), s / 16777216.0);
    EXPECT_EQ(r.state, s);
  }
}

// W is the top 16-bit word of the widened single-precision time XOR the word below it. The times
// are chosen so that skipping the single-precision step gives another W (45296.78 as a double has
// the words 40E6 1E18, as a float widened 40E6 1E19).
TEST(RandomSource, ReseedTakesTheWordsOfTheSinglePrecisionTime) {
  struct Case {
    double seconds;
    uint32_t w;
  };
  const Case cases[] = {
      {45296.78, 0x40E6 ^ 0x1E19},  // 12:34:56.78 -> 45296.78125
      {86399.99, 0x40F5 ^ 0x17FF},  // 23:59:59.99 -> 86399.9921875
      {3600.5, 0x40AC ^ 0x2100},
      {0.0, 0},
  };
  for (const Case& c : cases) {
    RandomSource r;  // 327680 has a low byte of 0
    ReseedFromSeconds(r, c.seconds);
    EXPECT_EQ(r.state, 256 * c.w) << c.seconds;
  }
}

TEST(RandomSource, SequenceAfterAReseedAndTheLowByteSurvives) {
  RandomSource r;
  ReseedFromSeconds(r, 45296.78);
  EXPECT_EQ(r.state, 6225664u);
  const uint32_t states[] = {6463939, 4883834, 15365717, 7589828};
  for (uint32_t s : states) EXPECT_EQ(NextRandom(r), s / 16777216.0);

  RandomSource d;
  NextRandom(d);  // 11837123, low byte 195
  ReseedFromSeconds(d, 45296.78);
  EXPECT_EQ(d.state, 6225664u + 195);
  EXPECT_EQ(NextRandom(d), 5073786 / 16777216.0);
}

TEST(RandomSource, ReseedFromClockReadsTheWallTime) {
  FixedClock clock;
  clock.wall.secondsSinceMidnight = 45296.78;
  RandomSource r;
  ReseedFromClock(r, clock);
  EXPECT_EQ(r.state, 6225664u);
}

}  // namespace
}  // namespace mp
