// Marking and firing the visit's traps.
#include "terminal/traps.h"

#include "port/signals.h"
#include "terminal/terminal_parts.h"
#include "terminal/time_limit.h"

namespace mp {

namespace {

class OutsideVisit : public TrapPolicy {
 public:
  bool Counts(TrapCause cause) const override {
    return cause != TrapCause::LineCarrier && cause != TrapCause::TimeLimit;
  }
};

}  // namespace

const TrapPolicy& DefaultTrapPolicy() {
  static const OutsideVisit policy;
  return policy;
}

void ArmInactivity(Terminal& t) {
  TerminalParts& p = Parts(t);
  if (!p.inactivityDeadline) p.inactivityDeadline = p.clock->MonotonicMs() + p.idleIntervalMs;
}

void DisarmInactivity(Terminal& t) { Parts(t).inactivityDeadline.reset(); }

void RaiseCarrierLoss(Terminal& t) {
  TerminalParts& p = Parts(t);
  if (p.policy->Counts(TrapCause::LineCarrier)) p.carrierMarked = true;
}

void StepBoundary(Terminal& t) {
  TerminalParts& p = Parts(t);
  const TrapPolicy& policy = *p.policy;
  if (HangupSignalled() && policy.Counts(TrapCause::HangupSignal)) throw TrapFired{TrapKind::CarrierLoss};
  if (p.carrierMarked && policy.Counts(TrapCause::LineCarrier)) throw TrapFired{TrapKind::CarrierLoss};
  if (p.sysop.hangupMarked && policy.Counts(TrapCause::SysopHangup)) throw TrapFired{TrapKind::CarrierLoss};
  if (p.inactivityDeadline && policy.Counts(TrapCause::Inactivity) &&
      p.clock->MonotonicMs() >= *p.inactivityDeadline)
    p.inactivityMarked = true;
  if (p.inactivityMarked && policy.Counts(TrapCause::Inactivity)) throw TrapFired{TrapKind::Inactivity};
  if (TimeUpDue(t)) throw TrapFired{TrapKind::TimeLimit};
}

}  // namespace mp
