// The goodbye: every visit, orderly or not, ends here.
#pragma once

#include "common/visit_state.h"
#include "terminal/terminal.h"

namespace mp {

// Sets the goodbye for an orderly exit.
void ChooseExitMessage(VisitState& v);
// The final sequence: both screens cleared, the goodbye, the hang-up when the line is dead, the
// port released.
void EndVisit(Terminal& t, VisitState& v);

}  // namespace mp
