// "Press [ENTER] to continue..." with an optional message above it.
#pragma once

#include <string_view>

#include "terminal/terminal.h"

namespace mp {

void PausePrompt(Terminal& t, std::string_view message, int row, int column);

}  // namespace mp
