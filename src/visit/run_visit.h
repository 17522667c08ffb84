// The visit from start to goodbye: identify the caller, run the main menu, and end through the one
// goodbye sequence whatever happens (a choice, a broke caller, or one of the traps).
#pragma once

#include <string>
#include <vector>

#include "common/visit_ending.h"
#include "common/visit_state.h"
#include "games/random_source.h"
#include "terminal/terminal.h"

namespace mp {

// The whole visit. args are the door's own arguments (drop file, port digit), options removed.
// Returns how it ended (the last goodbye it went through); the program's exit status is 0 all
// the same, as a BBS expects.
VisitEnding RunVisit(Terminal& t, VisitState& v, RandomSource& rng, const std::vector<std::string>& args);

// The main menu until the caller leaves or goes broke.
void MainMenuLoop(Terminal& t, VisitState& v, RandomSource& rng);

// Reads INFO.BBS from the data directory: BbsName, the header lines and its gap.
void ReadInfoFile(VisitState& v);

// Sets the goodbye for an orderly exit.
void ChooseExitMessage(VisitState& v);
// The final sequence: both screens cleared, the goodbye, the hang-up when the line is dead, the
// port released.
void EndVisit(Terminal& t, VisitState& v);

// The trap handlers: each sets the goodbye (and the line's state) before EndVisit runs.
void OnCarrierLoss(Terminal& t, VisitState& v);
void OnInactivity(Terminal& t, VisitState& v);
void OnRunError(Terminal& t, VisitState& v, int code);

// The error log's record for a code on a date: " \r\n" + date + "            ERROR CODE: " + " 53 \r\n".
std::string ErrorLogRecord(const std::string& date, int code);

}  // namespace mp
