// The hang-up watch: how a wait below the terminal (a lock wait) learns that the visit is over.
// The process's hang-up flag is set by the door's SIGHUP and SIGTERM handler; a watch made for the
// caller's line also sees the caller hang up, without reading the line. The port hands the lock
// waits a watch of its line while the line is open, and the watch without a line otherwise.
#pragma once

#include "store/lock_wait.h"

namespace mp {

// Async-signal-safe: only stores a flag.
void NoteHangup();
bool HangupNoted();

class HangupWatch final : public LockWaiter {
 public:
  // lineFd: the caller's line to watch, -1 for none; the descriptor is not owned.
  explicit HangupWatch(int lineFd = -1) : line_(lineFd) {}
  // Hands the no-line watch back if this one is still handed.
  ~HangupWatch() override;
  HangupWatch(const HangupWatch&) = delete;
  HangupWatch& operator=(const HangupWatch&) = delete;

  // True once a hang-up signal came, or the watched line is hung up (closed by the caller, or
  // failed); nothing is read.
  bool VisitOver() const;
  // The wait ends at its deadline, at a hang-up signal, or when something happens on the line
  // (those two only with LockAtHangup::kEndsTheWait).
  LockWaitEnd WaitForLock(int lockFd, int waitMs, LockAtHangup atHangup, LockShare share) override;

 private:
  int line_;
};

// The watch without a line, for a process with no caller's line open.
HangupWatch& NoLineWatch();

}  // namespace mp
