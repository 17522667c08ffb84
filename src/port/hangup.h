// How a wait below the terminal (a lock wait) learns that the visit is over: the process's hang-up
// flag, set by the door's SIGHUP and SIGTERM handler, and the caller's line, which the serial-port
// component names here while it is open, so that a caller who hangs up is noticed without reading.
#pragma once

namespace mp {

// Async-signal-safe: only stores a flag.
void NoteHangup();
bool HangupNoted();

// The descriptor of the caller's line while one is open; -1 when there is none.
void WatchLineForHangup(int fd);
int WatchedLine();
// True when the watched line is hung up (closed by the caller, or failed); nothing is read.
bool WatchedLineHungUp();

// Thrown by a wait below the terminal that a hang-up cut short; the visit ends as it does for
// a carrier loss.
struct HangupDuringWait {};

}  // namespace mp
