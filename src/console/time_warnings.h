// The caller's time limit's warnings: at 5, 3, 2 and 1 minutes left, a line over the caller's
// bottom row on both screens, for five seconds or until the wait ends (terminal/time_limit.h
// tells when one is due).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "terminal/terminal.h"

namespace mp {

constexpr int64_t kWarningShownMs = 5000;

// The warning due now, shown over the bottom row of both screens (the cursor and colour put back
// at once; the grid's row kept aside); the row put back and drawn again from the grid, which
// every wait does before it returns, so the grid never holds a warning outside a wait; and the
// next moment the wait must wake for the warnings (the next one due, the one shown going).
void ShowDueTimeWarning(Terminal& t);
void RestoreWarningRow(Terminal& t);
std::optional<int64_t> NextWarningEventMs(Terminal& t);

// The warning's text for a number of minutes left.
std::string TimeWarningText(int minutes);

}  // namespace mp
