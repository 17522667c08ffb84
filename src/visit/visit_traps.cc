// Which trap counts, as the visit has it.
#include "visit/visit_traps.h"

namespace mp {

bool VisitTraps::Counts(TrapCause cause) const {
  switch (cause) {
    case TrapCause::LineCarrier: return carrierEnabled && !carrierHandled;
    case TrapCause::HangupSignal: return !carrierHandled;
    case TrapCause::Inactivity: return !inactivityHandled;
  }
  return false;
}

}  // namespace mp
