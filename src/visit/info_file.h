// INFO.BBS, the sysop's optional file: the BBS's name for the goodbye and two header lines for the
// main menu.
#pragma once

#include "common/visit_state.h"

namespace mp {

// Reads INFO.BBS from the data directory: bbsName, the header lines and its gap.
void ReadInfoFile(VisitState& v);

}  // namespace mp
