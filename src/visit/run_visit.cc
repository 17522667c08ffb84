// The spine of a visit, and how each way out reaches the goodbye.
#include "visit/run_visit.h"

#include <optional>

#include "common/run_error.h"
#include "visit/identify_caller.h"

namespace mp {

namespace {

VisitEnding FromTrap(const TrapFired& f) {
  return {f.kind == TrapKind::CarrierLoss ? EndingKind::Carrier : EndingKind::Inactivity, 0};
}

void Visit(Terminal& t, VisitState& v, RandomSource& rng, const std::vector<std::string>& args) {
  IdentifyCaller(t, v, args);
  if (v.VisitMode == "REMOTE") {
    t.traps.carrierEnabled = true;
  } else if (v.VisitMode == "NO ANSI R" || v.VisitMode == "NO ANSI L") {
    v.VisitMode = v.VisitMode == "NO ANSI R" ? "REMOTE" : "LOCAL";
    ChooseExitMessage(v);
    return;
  }
  ReadInfoFile(v);
  MainMenuLoop(t, v, rng);
}

}  // namespace

VisitEnding RunVisit(Terminal& t, VisitState& v, RandomSource& rng, const std::vector<std::string>& args) {
  ClearLocal(t.screen);
  // How the visit is ending: an orderly exit (ExitMessage already set), a trap, or a failure.
  VisitEnding ending;
  try {
    Visit(t, v, rng, args);
  } catch (const TrapFired& f) {
    ending = FromTrap(f);
  } catch (const RunError& e) {
    ending = {EndingKind::Error, e.code};
  }
  // A trap that fires during the goodbye starts the goodbye again with its own message; a failure
  // once the error handler has run is not trapped again, and the visit still ends.
  VisitEnding handling = ending;
  for (;;) {
    try {
      switch (handling.kind) {
        case EndingKind::Carrier: OnCarrierLoss(t, v); break;
        case EndingKind::Inactivity: OnInactivity(t, v); break;
        case EndingKind::Error: OnRunError(t, v, handling.code); break;
        case EndingKind::TimeLimit:
        case EndingKind::Orderly: break;
      }
      handling.kind = EndingKind::Orderly;
      EndVisit(t, v);
      break;
    } catch (const TrapFired& f) {
      ending = handling = FromTrap(f);
    } catch (const RunError& e) {
      if (t.traps.errorHandled) break;
      ending = handling = {EndingKind::Error, e.code};
    }
  }
  if (t.port.open) {
    try {
      ClosePort(t.port);
    } catch (...) {
    }
  }
  return ending;
}

}  // namespace mp
