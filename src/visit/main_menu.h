// The main menu: the games, the two lists, the information pages, and the way out.
#pragma once

#include "common/visit_state.h"
#include "games/random_source.h"
#include "settings/settings.h"
#include "terminal/terminal.h"

namespace mp {

// The main menu until the caller leaves or goes broke. A game the sysop closed is shown closed on
// the menu and refused with one line.
void MainMenuLoop(Terminal& t, VisitState& v, RandomSource& rng, const GamesSettings& games);

}  // namespace mp
