// Full screens: the main menu, the four game boards and the two information pages. The caller
// always receives the built-in ANSI stream; the local screen shows a ".BSV" image beside the
// program when there is one.
#pragma once

#include <string>
#include <string_view>

#include "terminal/terminal.h"

namespace mp {

void ShowScreen(Terminal& t, const std::string& name, const std::string& mode, const std::string& path);

}  // namespace mp
