// INFO.BBS, the sysop's optional file: the BBS's name for the goodbye and two header lines for the
// main menu.
#pragma once

#include <string_view>

#include "common/visit_state.h"

namespace mp {

// Reads INFO.BBS from the data directory: bbsName, the header lines and its gap.
// Fewer than three lines throw RunError(62).
void ReadInfoFile(VisitState& v);
// The same from the file's bytes.
void TakeInfoFile(VisitState& v, std::string_view content);

}  // namespace mp
