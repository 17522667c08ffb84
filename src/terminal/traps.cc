// Marking and firing the visit's traps.
#include "terminal/traps.h"

#include "terminal/port/signals.h"
#include "terminal/terminal.h"

namespace mp {

void ArmInactivity(Terminal& t) {
  if (!t.traps.inactivityDeadline) t.traps.inactivityDeadline = t.clock->MonotonicMs() + t.traps.intervalMs;
}

void DisarmInactivity(Terminal& t) { t.traps.inactivityDeadline.reset(); }

void RaiseCarrierLoss(Terminal& t) {
  if (t.traps.carrierEnabled && !t.traps.carrierHandled) t.traps.carrierMarked = true;
}

void StepBoundary(Terminal& t) {
  Traps& tr = t.traps;
  if (HangupSignalled() && !tr.carrierHandled) throw TrapFired{TrapKind::CarrierLoss};
  if (tr.carrierMarked && !tr.carrierHandled) throw TrapFired{TrapKind::CarrierLoss};
  if (tr.inactivityDeadline && !tr.inactivityHandled && t.clock->MonotonicMs() >= *tr.inactivityDeadline)
    tr.inactivityMarked = true;
  if (tr.inactivityMarked && !tr.inactivityHandled) throw TrapFired{TrapKind::Inactivity};
}

}  // namespace mp
