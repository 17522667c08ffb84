// The door's one random source: a 24-bit linear congruential state, reseeded from the time of day
// before the games' draws. The clock comes in from outside so a test can fix the sequence.
#pragma once

#include <cstdint>

#include "common/clock.h"

namespace mp {

struct RandomSource {
  uint32_t state = 327680;
};

// S = (S * 16598013 + 12820163) mod 2^24; the result is S / 2^24, in [0, 1).
double NextRandom(RandomSource& r);
// Time of day in seconds as a single-precision real, widened to a double; W = its top 16-bit
// word XOR the word below; S = (S mod 256) + 256 * W. The low 8 bits survive.
void ReseedFromSeconds(RandomSource& r, double secondsSinceMidnight);
void ReseedFromClock(RandomSource& r, Clock& clock);

}  // namespace mp
