// The calendar arithmetic of the league: the door's "MM-DD-YYYY" dates checked and turned into day
// numbers, so that a packet's age can be measured and billionaires from several boards ordered.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mp {

// Days since 01-01-1970 of a real calendar date "MM-DD-YYYY" (years 1980-9999); nullopt for any
// other text, 02-30-2026 included.
std::optional<int64_t> DayNumber(std::string_view date);

// Seconds since 01-01-1970 00:00 of a date and a time of day.
int64_t EpochSeconds(int64_t dayNumber, double secondsSinceMidnight);

}  // namespace mp
