// The visit's policy over the traps: the carrier-loss trap counts from the start of a remote
// visit, and each trap counts only until its handler has started (each fires at most once).
#pragma once

#include "terminal/traps.h"

namespace mp {

struct VisitTraps : TrapPolicy {
  bool carrierEnabled = false;
  bool carrierHandled = false;
  bool inactivityHandled = false;
  bool errorHandled = false;

  bool Counts(TrapCause cause) const override;
};

}  // namespace mp
