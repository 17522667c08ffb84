// The shared random source of the games.
#include "games/random_source.h"

#include <cstring>

namespace mp {

// Steps a 24-bit generator and folds the time of day into it. A reseed replaces the upper 16 bits
// and keeps the low byte, so earlier draws still influence later ones.
double NextRandom(RandomSource& r) {
  r.state =
      static_cast<uint32_t>((static_cast<uint64_t>(r.state) * 16598013u + 12820163u) & 0xFFFFFFu);
  // Dividing by 2 to the 24th keeps the result from 0 to just below 1.
  return r.state / 16777216.0;
}

void ReseedFromSeconds(RandomSource& r, double secondsSinceMidnight) {
  double widened = static_cast<double>(static_cast<float>(secondsSinceMidnight));
  uint64_t bits;
  std::memcpy(&bits, &widened, sizeof bits);
  uint32_t w = static_cast<uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFFu);
  r.state = (r.state % 256) + 256 * w;
}

void ReseedFromClock(RandomSource& r, Clock& clock) {
  ReseedFromSeconds(r, clock.Now().secondsSinceMidnight);
}

}  // namespace mp
