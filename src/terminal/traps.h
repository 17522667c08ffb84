// The traps that end a visit: carrier loss, inactivity, and (through RunError) a failed operation.
// The terminal keeps the facts (a lost carrier marked, the inactivity deadline); whether a trap
// counts is the visit's policy, asked through TrapPolicy. A trap that counts fires at the door's
// next step boundary by throwing TrapFired, which abandons whatever was under way.
#pragma once

#include <cstdint>

namespace mp {

enum class TrapKind { CarrierLoss, Inactivity };

struct TrapFired {
  TrapKind kind;
};

constexpr int64_t kInactivityIntervalMs = 150000;

// The question the terminal asks before a trap fires.
enum class TrapCause {
  LineCarrier,    // the line reported its carrier gone
  HangupSignal,   // the BBS sent SIGHUP or SIGTERM
  Inactivity,     // the countdown ran out while input was awaited
};

class TrapPolicy {
 public:
  virtual ~TrapPolicy() = default;
  virtual bool Counts(TrapCause cause) const = 0;
};

// The policy of a terminal outside a visit: inactivity and hang-up signals count, the line's
// carrier does not.
const TrapPolicy& DefaultTrapPolicy();

class Terminal;

// Starts the countdown of a disarmed inactivity trap (an armed one keeps its deadline).
void ArmInactivity(Terminal& t);
void DisarmInactivity(Terminal& t);
// The carrier-loss event from the line: marked when the policy counts it.
void RaiseCarrierLoss(Terminal& t);
// A step boundary: throws TrapFired when a counted trap is marked (a hang-up signal counts as a
// carrier loss, an expired countdown as inactivity).
void StepBoundary(Terminal& t);

}  // namespace mp
