// The real clock. When MOONPURSE_TIME holds "MM-DD-YYYY HH:MM:SS.cc" the wall clock stands still
// at that moment (the monotonic clock still runs); see the README's test aids.
#pragma once

#include "common/clock.h"

namespace mp {

Clock& SystemClock();

}  // namespace mp
