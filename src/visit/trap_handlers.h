// The trap handlers and the error log ERRMESSA.GES: each handler sets the goodbye (and the line's
// state) before the goodbye runs, and marks its trap handled. The balance is saved after the
// handler, by the visit, for every ending but a failure.
#pragma once

#include <string>

#include "common/visit_state.h"
#include "terminal/terminal.h"
#include "visit/visit_traps.h"

namespace mp {

void OnCarrierLoss(Terminal& t, VisitState& v, VisitTraps& traps);
void OnInactivity(VisitState& v, VisitTraps& traps);
void OnRunError(Terminal& t, VisitState& v, VisitTraps& traps, int code);
// The caller's time on the BBS ran out: the goodbye says why.
void OnTimeUp(VisitState& v, VisitTraps& traps);

// The error log's record for a code on a date: " \r\n" + date + "            ERROR CODE: " + " 53 \r\n".
std::string ErrorLogRecord(const std::string& date, int code);

}  // namespace mp
