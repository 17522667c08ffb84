// The process's hang-up flag: set by the door's SIGHUP and SIGTERM handler, read by every wait,
// including the ones below the terminal (a lock wait) that cannot see the caller's line.
#pragma once

namespace mp {

// Async-signal-safe: only stores a flag.
void NoteHangup();
bool HangupNoted();

// Thrown by a wait below the terminal that a hang-up cut short; the visit ends as it does for
// a carrier loss.
struct HangupDuringWait {};

}  // namespace mp
