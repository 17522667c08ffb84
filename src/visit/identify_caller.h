// The first step of a visit: where the data files are, which port the caller is on, whether the
// visit is played remotely or at the local keyboard (the side of the first key at the ANSI
// notice), the caller's name, and the balance the score file holds for it.
#pragma once

#include <string>
#include <vector>

#include "common/visit_state.h"
#include "terminal/terminal.h"
#include "visit/caller_line.h"

namespace mp {

// The program's directory in its real case, with its trailing "/".
std::string DataPathOf(const std::string& programPath);

// The notice and the first-key wait, apart so that they can be tested on a fake line. The wait
// sets visitMode to the side that answered (the caller's line wins when both answer in one pass)
// and returns the key.
void ShowAnsiNotice(Terminal& t);
std::string AwaitNoticeKey(Terminal& t, VisitState& v);

// On the terminal that holds the settled line's port: sets dataPath, dropFilePath and the time
// limit (dataPath: the program's directory unless one is set already), ends the visit with the failure met while settling (if any), settles visitMode (Remote,
// Local, or RefusedRemote/RefusedLocal for a "Q" at the notice, after which nothing else is done),
// playerName, playerCash and the score table. A local visit's caller's line is released.
void IdentifyCaller(Terminal& t, VisitState& v, const CallerLine& line);

}  // namespace mp
