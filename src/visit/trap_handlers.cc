// The trap handlers and the error log ERRMESSA.GES.
#include <string>

#include "common/clock.h"
#include "common/data_file.h"
#include "common/numbers.h"
#include "common/run_error.h"
#include "terminal/port/signals.h"
#include "visit/run_visit.h"

namespace mp {

std::string ErrorLogRecord(const std::string& date, int code) {
  return " \r\n" + date + "            ERROR CODE: " + NumberItem(code) + "\r\n";
}

void OnCarrierLoss(Terminal& t, VisitState& v) {
  t.traps.carrierHandled = true;
  t.traps.carrierMarked = false;
  if (HangupSignalled()) t.port.line->writeTimeoutMs = 500;  // the BBS wants the node back now
  v.ExitMessage = std::string("Loss of Carrier has been detected.") + '\0';
  v.CarrierState = "OFF";
}

void OnInactivity(Terminal& t, VisitState& v) {
  t.traps.inactivityHandled = true;
  t.traps.inactivityMarked = false;
  v.ExitMessage = std::string("Game is terminating due to user inactivity...") + '\0';
  v.CarrierState = "OFF";
}

void OnRunError(Terminal& t, VisitState& v, int code) {
  t.traps.errorHandled = true;
  v.ExitMessage = std::string("a runtime error has occurred; returning to BBS...") + '\0';
  try {
    AppendToFile(v.DataPath + "ERRMESSA.GES", ErrorLogRecord(DateText(*t.clock), code));
  } catch (const RunError&) {
    // A log that cannot be written is not trapped again; the caller still goes back to the BBS.
  }
}

}  // namespace mp
