// The main menu: the games, the two lists, the information pages, and the way out.
#pragma once

#include "common/visit_state.h"
#include "games/random_source.h"
#include "terminal/terminal.h"

namespace mp {

// The main menu until the caller leaves or goes broke.
void MainMenuLoop(Terminal& t, VisitState& v, RandomSource& rng);

}  // namespace mp
