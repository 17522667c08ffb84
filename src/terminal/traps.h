// The traps that end a visit: carrier loss, inactivity, and (through RunError) a failed operation.
// A trap is only marked where its cause is found; it fires at the door's next step boundary by
// throwing TrapFired, which abandons whatever was under way. Each fires at most once per run.
#pragma once

#include <cstdint>
#include <optional>

namespace mp {

enum class TrapKind { CarrierLoss, Inactivity };

struct TrapFired {
  TrapKind kind;
};

constexpr int64_t kInactivityIntervalMs = 150000;

struct Traps {
  bool carrierEnabled = false;  // from the start of a REMOTE visit
  bool carrierMarked = false;
  bool inactivityMarked = false;
  bool carrierHandled = false;  // the handler has started: suspended for the rest of the run
  bool inactivityHandled = false;
  bool errorHandled = false;
  int64_t intervalMs = kInactivityIntervalMs;
  std::optional<int64_t> inactivityDeadline;  // armed while input is awaited
};

struct Terminal;

// Starts the countdown of a disarmed inactivity trap (an armed one keeps its deadline).
void ArmInactivity(Terminal& t);
void DisarmInactivity(Terminal& t);
// The carrier-loss event: counts only while the trap is enabled and not yet handled.
void RaiseCarrierLoss(Terminal& t);
// A step boundary: throws TrapFired when a trap is marked (a hang-up signal counts as a carrier
// loss, and an expired countdown as inactivity).
void StepBoundary(Terminal& t);

}  // namespace mp
