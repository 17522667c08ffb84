// The sysop's status line: on a sysop's terminal of 26 rows or more, the row under the mirror of
// the caller's screen tells who is playing, on which line, the time left, the balance and where the
// sysop's keys are listed. The caller never sees it; a smaller terminal shows none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/visit_state.h"
#include "terminal/terminal.h"

namespace mp {

// The visit whose caller the line shows (kept by pointer for the visit's length; null: none).
void ShowCallerOnStatusLine(Terminal& t, const VisitState* v);

// The line's text now.
std::string StatusLineText(Terminal& t);
// Hands the text to the sysop's terminal, drawing it at once when it changed.
void RefreshStatusLine(Terminal& t);
// When the text changes next by itself (the time left, the key list going); none when it cannot
// or there is no status row.
std::optional<int64_t> NextStatusChangeMs(Terminal& t);

}  // namespace mp
