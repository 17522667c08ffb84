// The visit from start to goodbye: identify the caller, run the main menu, and end through the one
// goodbye sequence whatever happens (a choice, a broke caller, or one of the traps).
#pragma once

#include "common/visit_ending.h"
#include "common/visit_state.h"
#include "games/random_source.h"
#include "settings/settings.h"
#include "terminal/terminal.h"
#include "visit/caller_line.h"

namespace mp {

// The whole visit, on a terminal that holds the settled line's port, played by the sysop's
// settings. Returns how it ended (the last
// goodbye it went through); the program's exit status is 0 all the same, as a BBS expects.
VisitEnding RunVisit(Terminal& t, VisitState& v, RandomSource& rng, const CallerLine& line,
                     const Settings& settings);

}  // namespace mp
