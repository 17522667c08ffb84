// The caller's input line editor: an input field of N slots at the cursor, keys from the local
// keyboard and bytes from the caller alike, echoed on both screens, returned in upper case. "*",
// "!" and "$" end it at once.
#pragma once

#include <cstdint>
#include <string>

#include "terminal/terminal.h"

namespace mp {

inline constexpr std::string_view kCommandKeys = "*!$";

// Returns what the caller typed (upper-cased), "" for Enter alone, or the command key that ended
// the input. `slots` is the field's length.
std::string ReadCallerLine(Terminal& t, int slots);

// A password in a field of `slots`: taken as typed (case kept, "*", "!" and "$" are characters
// like any other), each character shown as "*" on both screens.
std::string ReadCallerSecret(Terminal& t, int slots);

// Lets ms pass (the traps still fire), dropping what either side types meanwhile.
void WaitDroppingKeys(Terminal& t, int64_t ms);

}  // namespace mp
