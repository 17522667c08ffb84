// The trap handlers and the error log ERRMESSA.GES.
#include <string>

#include "common/clock.h"
#include "common/numbers.h"
#include "common/run_error.h"
#include "port/system_log.h"
#include "store/data_file.h"
#include "visit/trap_handlers.h"

namespace mp {

std::string ErrorLogRecord(const std::string& date, int code) {
  return " \r\n" + date + "            ERROR CODE: " + NumberItem(code) + "\r\n";
}

namespace {

// Which node the record comes from: its drop file and its line, as the command line gave them.
std::string NodeText(Terminal& t, const VisitState& v) {
  std::string text = v.dropFilePath.empty() ? "no drop file" : "drop file " + v.dropFilePath;
  const LineChoice& choice = CallerLineChoice(t);
  if (!choice.text.empty())
    text += ", line " + choice.text;
  else if (choice.kind == LineChoice::Kind::Fd)  // a DOOR32.SYS handle, or a listener's caller
    text += ", line fd:" + std::to_string(choice.fd);
  else
    text += LineOpen(t) ? ", a serial port" : ", no line";
  return text;
}

}  // namespace

// Each handler's goodbye text ends in one NUL byte, as every goodbye does (visit/end_visit.cc).
void OnCarrierLoss(Terminal& t, VisitState& v, VisitTraps& traps) {
  traps.carrierHandled = true;
  HurryLineAfterHangupSignal(t);
  v.exitMessage = std::string("Loss of Carrier has been detected.") + '\0';
  v.carrierState = CarrierState::Off;
}

void OnInactivity(VisitState& v, VisitTraps& traps) {
  traps.inactivityHandled = true;
  v.exitMessage = std::string("Game is terminating due to user inactivity...") + '\0';
  v.carrierState = CarrierState::Off;
}

void OnTimeUp(VisitState& v, VisitTraps& traps) {
  traps.timeUpHandled = true;
  v.exitMessage = std::string("Your time on the BBS has run out.") + '\0';
}

void OnRunError(Terminal& t, VisitState& v, VisitTraps& traps, int code) {
  traps.errorHandled = true;
  v.exitMessage = std::string("a runtime error has occurred; returning to BBS...") + '\0';
  const std::string date = DateText(TerminalClock(t));
  const std::string log = v.dataPath + "ERRMESSA.GES";
  std::string outcome = "written to " + log;
  try {
    AppendToFile(log, ErrorLogRecord(date, code));
  } catch (const RunError& e) {
    // A log that cannot be written is not trapped again; the caller still goes back to the BBS.
    outcome = "not written to " + log + " (error code " + std::to_string(e.code) + ")";
  }
  // The system journal gets every record too: a data directory the door cannot write still
  // leaves a trace.
  SendToSystemLog(kSyslogError, date + " ERROR CODE: " + std::to_string(code) + " (" +
                                    NodeText(t, v) + "); " + outcome);
}

}  // namespace mp
