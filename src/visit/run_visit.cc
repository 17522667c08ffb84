// The spine of a visit, and how each way out reaches the goodbye: every one but a failure saves
// the caller's balance first.
#include "visit/run_visit.h"

#include <new>
#include <optional>

#include "bank/player_visits.h"
#include "bank/score_file.h"
#include "common/run_error.h"
#include "console/status_line.h"
#include "store/lock_wait.h"
#include "terminal/terminal.h"
#include "visit/activity_log.h"
#include "visit/end_visit.h"
#include "visit/identify_caller.h"
#include "visit/info_file.h"
#include "visit/main_menu.h"
#include "visit/trap_handlers.h"
#include "visit/visit_traps.h"

namespace mp {

namespace {

VisitEnding FromTrap(const TrapFired& f) {
  switch (f.kind) {
    case TrapKind::CarrierLoss: return {EndingKind::Carrier, 0};
    case TrapKind::Inactivity: return {EndingKind::Inactivity, 0};
    case TrapKind::TimeLimit: return {EndingKind::TimeLimit, 0};
  }
  return {EndingKind::Carrier, 0};
}

// The caller's visit counted for the day; false, with the goodbye's words, when the day's visits
// are used up (the score file is then left as it was).
bool StartCounted(Terminal& t, VisitState& v, int playsPerDay) {
  v.openingCash = v.playerCash;
  bool listed = false;
  for (const ScoreEntry& e : v.scores.slots)
    listed = listed || (!e.name.empty() && e.name == v.playerName);
  const VisitStart start =
      RecordVisitStart(v.dataPath, v.playerName, TerminalClock(t), playsPerDay);
  v.newName = !listed && !start.seenBefore;
  if (start.allowed) return true;
  v.outcome = "visits-used-up";
  // NUL-ended, as every goodbye text is (visit/end_visit.cc).
  v.exitMessage =
      "SORRY, " + v.playerName + ", YOU HAVE PLAYED " + std::to_string(start.visitsToday) +
      (start.visitsToday == 1 ? " TIME" : " TIMES") + " TODAY. COME BACK TOMORROW!" + '\0';
  return false;
}

void Visit(Terminal& t, VisitState& v, VisitTraps& traps, RandomSource& rng, const CallerLine& line,
           const Settings& settings) {
  // The caller's time counts from the door's start, and so does its end: at the notice and the
  // name prompt too, with their warnings, so no wait there lets a caller overstay.
  traps.timeLimitEnabled = true;
  IdentifyCaller(t, v, line);
  if (v.turnedAway) return;  // the goodbye says why; nothing was loaded, nothing is saved
  switch (v.visitMode) {
    case VisitMode::Remote: traps.carrierEnabled = true; break;
    case VisitMode::RefusedRemote:
    case VisitMode::RefusedLocal:
      v.visitMode = v.visitMode == VisitMode::RefusedRemote ? VisitMode::Remote : VisitMode::Local;
      v.outcome = "refused";
      ChooseExitMessage(v);
      return;
    case VisitMode::Local:
    case VisitMode::Undecided: break;
  }
  if (!StartCounted(t, v, settings.door.playsPerDay)) return;
  v.balanceUnsaved = true;  // from here on every ending but a failure saves the caller's balance
  ReadInfoFile(v);
  MainMenuLoop(t, v, rng, settings.games);
}

// The ending the exception under way makes of the visit; none for a failure once the error handler
// has run (it is not trapped again). Anything else is not the door's and goes on up.
std::optional<VisitEnding> CaughtEnding(bool errorHandled) {
  try {
    throw;
  } catch (const TrapFired& f) {
    return FromTrap(f);
  } catch (const HangupDuringWait&) {
    return VisitEnding{EndingKind::Carrier, 0};
  } catch (const RunError& e) {
    if (errorHandled) return std::nullopt;
    return VisitEnding{EndingKind::Error, e.code};
  } catch (const std::bad_alloc&) {
    if (errorHandled) return std::nullopt;
    return VisitEnding{EndingKind::Error, kErrOutOfMemory};
  }
}

}  // namespace

VisitEnding RunVisit(Terminal& t, VisitState& v, RandomSource& rng, const CallerLine& line,
                     const Settings& settings) {
  v.startingCash = settings.door.startingCash;
  VisitTraps traps;
  SetTrapPolicy(t, traps);
  ShowCallerOnStatusLine(t, &v);
  ClearLocalScreen(t);
  // How the visit is ending: an orderly exit (exitMessage already set), a trap, or a failure; the
  // last goodbye it went through is what the visit reports. Memory running out is a failure like
  // any other (code 7): the allocation that failed is given up, so the goodbye and the error
  // record still find the little they need. A hang-up during a lock wait is a carrier loss.
  VisitEnding ending;
  try {
    Visit(t, v, traps, rng, line, settings);
  } catch (...) {
    ending = *CaughtEnding(false);
  }
  traps.timeLimitEnabled = false;  // an ending has begun: the time limit has nothing left to end
  // A trap that fires during the goodbye starts the goodbye again with its own message; a failure
  // once the error handler has run is not trapped again, and the visit still ends.
  for (;;) {
    try {
      switch (ending.kind) {
        case EndingKind::Carrier: OnCarrierLoss(t, v, traps); break;
        case EndingKind::Inactivity: OnInactivity(v, traps); break;
        case EndingKind::TimeLimit: OnTimeUp(v, traps); break;
        case EndingKind::Error: OnRunError(t, v, traps, ending.code); break;
        case EndingKind::Orderly: break;
      }
      // Whatever ended the visit, the caller keeps what he has (a round in play lost), as he would
      // by leaving: a hang-up never undoes a loss or loses a win. A failure saves nothing: it may
      // have left the files in doubt.
      if (v.balanceUnsaved && !traps.errorHandled) SaveScoreFile(v);
      EndVisit(t, v);
      break;
    } catch (...) {
      std::optional<VisitEnding> next = CaughtEnding(traps.errorHandled);
      if (!next) break;
      ending = *next;
    }
  }
  try {
    CloseLine(t);
  } catch (...) {
  }
  if (!settings.door.log.empty()) {
    ActivityRecord r;
    r.endedAt = TerminalClock(t).Now();
    r.lengthMs = TerminalClock(t).MonotonicMs() - line.startedMs;
    r.ending = ending;
    const std::string& lineText = v.lineText;
    r.from = !v.peer.empty()           ? v.peer
             : !v.dropFilePath.empty() ? v.dropFilePath
             : !lineText.empty()       ? "line " + lineText
                                       : "local";
    AppendActivity(v.dataPath, settings.door.log, ActivityLine(r, v));
  }
  SetTrapPolicy(t, DefaultTrapPolicy());  // the visit's policy ends with the visit
  ShowCallerOnStatusLine(t, nullptr);
  return ending;
}

}  // namespace mp
