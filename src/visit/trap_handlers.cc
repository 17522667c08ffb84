// The trap handlers and the error log ERRMESSA.GES.
#include <syslog.h>

#include <string>

#include "common/clock.h"
#include "common/data_file.h"
#include "common/numbers.h"
#include "common/run_error.h"
#include "common/system_log.h"
#include "terminal/port/signals.h"
#include "visit/run_visit.h"

namespace mp {

std::string ErrorLogRecord(const std::string& date, int code) {
  return " \r\n" + date + "            ERROR CODE: " + NumberItem(code) + "\r\n";
}

namespace {

// Which node the record comes from: its drop file and its line, as the command line gave them.
std::string NodeText(const Terminal& t, const VisitState& v) {
  std::string text = v.DropFilePath.empty() ? "no drop file" : "drop file " + v.DropFilePath;
  if (!t.port.spec.text.empty())
    text += ", line " + t.port.spec.text;
  else if (t.port.number > 0)
    text += ", port " + std::to_string(t.port.number);
  else
    text += ", no line";
  return text;
}

}  // namespace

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
  const std::string date = DateText(*t.clock);
  const std::string log = v.DataPath + "ERRMESSA.GES";
  std::string outcome = "written to " + log;
  try {
    AppendToFile(log, ErrorLogRecord(date, code));
  } catch (const RunError& e) {
    // A log that cannot be written is not trapped again; the caller still goes back to the BBS.
    outcome = "not written to " + log + " (error code " + std::to_string(e.code) + ")";
  }
  SendToSystemLog(LOG_ERR, date + " ERROR CODE: " + std::to_string(code) + " (" + NodeText(t, v) +
                               "); " + outcome);
}

}  // namespace mp
