// The real clock. When MOONPURSE_TIME holds "MM-DD-YYYY HH:MM:SS.cc" the wall clock stands still
// at that moment (the monotonic clock still runs); see the README's test aids.
#pragma once

#include <ctime>

#include "common/clock.h"

namespace mp {

Clock& SystemClock();

// The local time of day now, from the kernel's clock whatever MOONPURSE_TIME says (for logs).
std::tm LocalTimeNow();

}  // namespace mp
