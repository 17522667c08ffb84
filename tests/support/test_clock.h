// The tests' one clock: monotonic milliseconds for the deadlines of their waits.
#pragma once

#include <time.h>

#include <cstdint>

namespace mp::test {

inline int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace mp::test
