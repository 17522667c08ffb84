// Full screens: the main menu, the four game boards and the two information pages. The caller
// always receives the built-in ANSI stream; the local screen shows a ".BSV" image beside the
// program when there is one.
#pragma once

#include <string>
#include <string_view>

#include "common/visit_state.h"
#include "terminal/terminal.h"

namespace mp {

// Clears both screens and shows the screen the name selects: to the caller in a remote visit, on
// the local screen in a remote or local one (a refused visit shows nothing).
void ShowScreen(Terminal& t, const std::string& name, VisitMode mode);

}  // namespace mp
