// The caller's input line editor: an input field of N slots at the cursor, keys from the local
// keyboard and bytes from the caller alike, echoed on both screens, returned in upper case. "*",
// "!" and "$" end it at once.
#pragma once

#include <string>

#include "terminal/terminal.h"

namespace mp {

inline constexpr std::string_view kCommandKeys = "*!$";

void ReadCallerLine(Terminal& t, std::string& result, int length);

}  // namespace mp
