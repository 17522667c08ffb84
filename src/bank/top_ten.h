// The top-ten screen of main-menu choice "5": the ten richest entries of the score table with the
// caller placed among them at his live balance, by the rule the score file is saved with. It only
// reads.
#pragma once

#include "common/visit_state.h"
#include "terminal/terminal.h"

namespace mp {

void ShowTopTen(Terminal& t, VisitState& v);

}  // namespace mp
