// The spine of a visit, and how each way out reaches the goodbye.
#include "visit/run_visit.h"

#include <new>
#include <optional>

#include "common/hangup.h"
#include "common/run_error.h"
#include "visit/identify_caller.h"

namespace mp {

namespace {

// How the visit is ending: an orderly exit (ExitMessage already set), a trap, or a failure. Memory
// running out is a failure like any other (code 7): the allocation that failed is given up, so
// the goodbye and the error record still find the little they need.
struct Ending {
  enum Kind { Orderly, Carrier, Inactivity, Error } kind = Orderly;
  int code = 0;
};

Ending FromTrap(const TrapFired& f) {
  return {f.kind == TrapKind::CarrierLoss ? Ending::Carrier : Ending::Inactivity, 0};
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

int RunVisit(Terminal& t, VisitState& v, RandomSource& rng, const std::vector<std::string>& args) {
  ClearLocal(t.screen);
  Ending ending;
  try {
    Visit(t, v, rng, args);
  } catch (const TrapFired& f) {
    ending = FromTrap(f);
  } catch (const HangupDuringWait&) {
    ending = {Ending::Carrier, 0};
  } catch (const RunError& e) {
    ending = {Ending::Error, e.code};
  } catch (const std::bad_alloc&) {
    ending = {Ending::Error, kErrOutOfMemory};
  }
  // A trap that fires during the goodbye starts the goodbye again with its own message; a failure
  // once the error handler has run is not trapped again, and the visit still ends.
  for (;;) {
    try {
      switch (ending.kind) {
        case Ending::Carrier: OnCarrierLoss(t, v); break;
        case Ending::Inactivity: OnInactivity(t, v); break;
        case Ending::Error: OnRunError(t, v, ending.code); break;
        case Ending::Orderly: break;
      }
      ending.kind = Ending::Orderly;
      EndVisit(t, v);
      break;
    } catch (const TrapFired& f) {
      ending = FromTrap(f);
    } catch (const HangupDuringWait&) {
      ending = {Ending::Carrier, 0};
    } catch (const RunError& e) {
      if (t.traps.errorHandled) break;
      ending = {Ending::Error, e.code};
    } catch (const std::bad_alloc&) {
      if (t.traps.errorHandled) break;
      ending = {Ending::Error, kErrOutOfMemory};
    }
  }
  if (t.port.open) {
    try {
      ClosePort(t.port);
    } catch (...) {
    }
  }
  return 0;
}

}  // namespace mp
