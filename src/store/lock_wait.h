// How a lock wait waits while another node holds the lock. The file layer only tries the lock;
// the waiting itself (blocking with a deadline, and ending early once the visit is over because
// the caller hung up) is done by a waiter the door hands over as it starts.
#pragma once

namespace mp {

enum class LockWaitEnd { kLocked, kTimedOut, kHungUp, kFailed };

// Whether a hang-up ends the wait: it does for most locks, but not for the one that saves the
// caller's balance at the end of a visit, which a hang-up must not cost (that wait goes on to
// its deadline).
enum class LockAtHangup { kEndsTheWait, kKeepsWaiting };

// What a lock is taken as: alone (kExclusive), or beside other sharers (kShared: a wait for
// the exclusive holder to let go).
enum class LockShare { kExclusive, kShared };

class LockWaiter {
 public:
  virtual ~LockWaiter() = default;
  // Blocks on an flock of lockFd, exclusive or shared, for at most waitMs. kFailed leaves errno set.
  virtual LockWaitEnd WaitForLock(int lockFd, int waitMs, LockAtHangup atHangup,
                                  LockShare share) = 0;
};

// Hands the lock waits their waiter, or none (nullptr): without one, a lock another node holds is
// waited for until it is let go, with no deadline. The waiter outlives its hand-over.
void HandLockWaiter(LockWaiter* waiter);
LockWaiter* HandedLockWaiter();

// Thrown by a lock wait that a hang-up cut short; the visit ends as it does for a carrier loss.
struct HangupDuringWait {};

}  // namespace mp
