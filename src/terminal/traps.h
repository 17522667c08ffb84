// The traps that end a visit: carrier loss (the sysop's hang-up key among its causes), inactivity,
// the caller's time limit, and (through RunError) a failed operation.
// The terminal keeps the facts (a lost carrier marked, the inactivity deadline) and fires them at
// its step boundaries (terminal.h); whether a trap counts is the visit's policy, asked through
// TrapPolicy. A trap that counts fires by throwing TrapFired, which abandons whatever was under way.
#pragma once

#include <cstdint>

namespace mp {

enum class TrapKind { CarrierLoss, Inactivity, TimeLimit };

struct TrapFired {
  TrapKind kind;
};

constexpr int64_t kInactivityIntervalMs = 150000;

// The question the terminal asks before a trap fires.
enum class TrapCause {
  LineCarrier,   // the line reported its carrier gone
  HangupSignal,  // the BBS sent SIGHUP or SIGTERM
  Inactivity,    // the countdown ran out while input was awaited
  SysopHangup,   // the sysop's hang-up key
  TimeLimit,     // the caller's time on the BBS ran out
};

class TrapPolicy {
 public:
  virtual ~TrapPolicy() = default;
  virtual bool Counts(TrapCause cause) const = 0;
};

// The policy of a terminal outside a visit: inactivity and hang-up signals count, the line's
// carrier does not.
const TrapPolicy& DefaultTrapPolicy();

}  // namespace mp
