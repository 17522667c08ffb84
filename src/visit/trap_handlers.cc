// The trap handlers and the error log ERRMESSA.GES.
#include <string>

#include "common/clock.h"
#include "common/data_file.h"
#include "common/numbers.h"
#include "common/run_error.h"
#include "visit/trap_handlers.h"

namespace mp {

std::string ErrorLogRecord(const std::string& date, int code) {
  return " \r\n" + date + "            ERROR CODE: " + NumberItem(code) + "\r\n";
}

void OnCarrierLoss(Terminal& t, VisitState& v, VisitTraps& traps) {
  traps.carrierHandled = true;
  HurryLineAfterHangupSignal(t);
  v.exitMessage = std::string("Loss of Carrier has been detected.") + '\0';
  v.carrierState = CarrierState::Off;
}

void OnInactivity(Terminal&, VisitState& v, VisitTraps& traps) {
  traps.inactivityHandled = true;
  v.exitMessage = std::string("Game is terminating due to user inactivity...") + '\0';
  v.carrierState = CarrierState::Off;
}

void OnRunError(Terminal& t, VisitState& v, VisitTraps& traps, int code) {
  traps.errorHandled = true;
  v.exitMessage = std::string("a runtime error has occurred; returning to BBS...") + '\0';
  try {
    AppendToFile(v.dataPath + "ERRMESSA.GES", ErrorLogRecord(DateText(TerminalClock(t)), code));
  } catch (const RunError&) {
    // A log that cannot be written is not trapped again; the caller still goes back to the BBS.
  }
}

}  // namespace mp
