// The password check of the door's own listeners, after the caller has typed a name: a known name
// is played only with its password, a new one is registered with a password the caller chooses
// (while the caller's network has new names left this hour). Drawn under the name prompt.
#pragma once

#include "common/visit_state.h"
#include "terminal/terminal.h"

namespace mp {

inline constexpr int kPasswordMin = 4;
inline constexpr int kPasswordMax = 16;
inline constexpr int kPasswordTries = 3;

// How long a try waits after `failures` wrong passwords in a row for the name: none for the first
// three, then 1 s, doubling to at most 60 s.
int64_t PasswordDelayMs(int64_t failures);

// True when the caller may play v.playerName; otherwise v.exitMessage says why and the visit ends.
bool AdmitPlayer(Terminal& t, VisitState& v);

}  // namespace mp
