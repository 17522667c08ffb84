// The spine of a visit, and how each way out reaches the goodbye.
#include "visit/run_visit.h"

#include <new>

#include "common/hangup.h"
#include "common/run_error.h"
#include "visit/end_visit.h"
#include "visit/identify_caller.h"
#include "visit/info_file.h"
#include "visit/main_menu.h"
#include "visit/trap_handlers.h"
#include "visit/visit_traps.h"

namespace mp {

namespace {

// How the visit is ending: an orderly exit (exitMessage already set), a trap, or a failure. Memory
// running out is a failure like any other (code 7): the allocation that failed is given up, so
// the goodbye and the error record still find the little they need.
struct Ending {
  enum class Kind { Orderly, Carrier, Inactivity, Error } kind = Kind::Orderly;
  int code = 0;
};

Ending FromTrap(const TrapFired& f) {
  return {f.kind == TrapKind::CarrierLoss ? Ending::Kind::Carrier : Ending::Kind::Inactivity, 0};
}

void Visit(Terminal& t, VisitState& v, VisitTraps& traps, RandomSource& rng,
           const std::vector<std::string>& args) {
  IdentifyCaller(t, v, args);
  switch (v.visitMode) {
    case VisitMode::Remote: traps.carrierEnabled = true; break;
    case VisitMode::RefusedRemote:
    case VisitMode::RefusedLocal:
      v.visitMode = v.visitMode == VisitMode::RefusedRemote ? VisitMode::Remote : VisitMode::Local;
      ChooseExitMessage(v);
      return;
    case VisitMode::Local:
    case VisitMode::Undecided: break;
  }
  ReadInfoFile(v);
  MainMenuLoop(t, v, rng);
}

}  // namespace

int RunVisit(Terminal& t, VisitState& v, RandomSource& rng, const std::vector<std::string>& args) {
  VisitTraps traps;
  SetTrapPolicy(t, traps);
  ClearLocalScreen(t);
  Ending ending;
  try {
    Visit(t, v, traps, rng, args);
  } catch (const TrapFired& f) {
    ending = FromTrap(f);
  } catch (const HangupDuringWait&) {
    ending = {Ending::Kind::Carrier, 0};
  } catch (const RunError& e) {
    ending = {Ending::Kind::Error, e.code};
  } catch (const std::bad_alloc&) {
    ending = {Ending::Kind::Error, kErrOutOfMemory};
  }
  // A trap that fires during the goodbye starts the goodbye again with its own message; a failure
  // once the error handler has run is not trapped again, and the visit still ends.
  for (;;) {
    try {
      switch (ending.kind) {
        case Ending::Kind::Carrier: OnCarrierLoss(t, v, traps); break;
        case Ending::Kind::Inactivity: OnInactivity(t, v, traps); break;
        case Ending::Kind::Error: OnRunError(t, v, traps, ending.code); break;
        case Ending::Kind::Orderly: break;
      }
      ending.kind = Ending::Kind::Orderly;
      EndVisit(t, v);
      break;
    } catch (const TrapFired& f) {
      ending = FromTrap(f);
    } catch (const HangupDuringWait&) {
      ending = {Ending::Kind::Carrier, 0};
    } catch (const RunError& e) {
      if (traps.errorHandled) break;
      ending = {Ending::Kind::Error, e.code};
    } catch (const std::bad_alloc&) {
      if (traps.errorHandled) break;
      ending = {Ending::Kind::Error, kErrOutOfMemory};
    }
  }
  try {
    CloseLine(t);
  } catch (...) {
  }
  SetTrapPolicy(t, DefaultTrapPolicy());  // the visit's policy ends with the visit
  return 0;
}

}  // namespace mp
