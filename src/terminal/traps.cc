// The policy of a terminal outside a visit.
#include "terminal/traps.h"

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

}  // namespace mp
