// The hang-up flag and the lock wait that watches it.
#include "port/hangup.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace mp {

namespace {

volatile std::sig_atomic_t hangup = 0;
volatile sig_atomic_t lockDeadlinePassed = 0;

void OnLockDeadline(int) { lockDeadlinePassed = 1; }

void OnLineActivity(int) {}

// While a lock is waited for, the caller's line raises SIGIO whenever something happens on it
// (bytes arriving, or the caller hanging up), which interrupts flock as any signal does. The
// line's flags, owner and the signal's handling are put back afterwards.
class LineSignals {
 public:
  explicit LineSignals(int line) : fd_(line) {
    if (fd_ < 0) return;
    struct sigaction sa {};
    sa.sa_handler = OnLineActivity;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGIO, &sa, &oldAction_);
    flags_ = ::fcntl(fd_, F_GETFL);
    owner_ = ::fcntl(fd_, F_GETOWN);
    if (flags_ >= 0) {
      ::fcntl(fd_, F_SETOWN, ::getpid());
      ::fcntl(fd_, F_SETFL, flags_ | O_ASYNC);
    }
  }
  ~LineSignals() {
    if (fd_ < 0) return;
    if (flags_ >= 0) {
      ::fcntl(fd_, F_SETFL, flags_);
      ::fcntl(fd_, F_SETOWN, owner_);
    }
    ::sigaction(SIGIO, &oldAction_, nullptr);
  }
  LineSignals(const LineSignals&) = delete;
  LineSignals& operator=(const LineSignals&) = delete;

 private:
  int fd_;
  int flags_ = -1;
  int owner_ = 0;
  struct sigaction oldAction_ {};
};

}  // namespace

void NoteHangup() { hangup = 1; }

bool HangupNoted() { return hangup != 0; }

HangupWatch::~HangupWatch() {
  if (HandedLockWaiter() == this) HandLockWaiter(&NoLineWatch());
}

// Never destroyed, so that no watch ending at the program's exit hands back one that has gone.
HangupWatch& NoLineWatch() {
  static HangupWatch* watch = new HangupWatch;
  return *watch;
}

bool HangupWatch::VisitOver() const {
  if (HangupNoted()) return true;
  if (line_ < 0) return false;
  pollfd p{line_, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// flock blocks without a time-out of its own: a timer's signal interrupts it at the deadline (and
// every 50 ms after it, so a signal that lands just before flock blocks is not the last), the
// door's hang-up signals interrupt it as they do any wait, and so does the caller's line.
LockWaitEnd HangupWatch::WaitForLock(int fd, int waitMs, LockAtHangup atHangup, LockShare share) {
  const bool endsAtHangup = atHangup == LockAtHangup::kEndsTheWait;
  if (endsAtHangup && VisitOver()) return LockWaitEnd::kHungUp;
  LineSignals line(endsAtHangup ? line_ : -1);
  struct sigaction sa {
  }, old{};
  sa.sa_handler = OnLockDeadline;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGALRM, &sa, &old);
  lockDeadlinePassed = 0;
  sigevent ev{};
  ev.sigev_notify = SIGEV_SIGNAL;
  ev.sigev_signo = SIGALRM;
  timer_t timer;
  if (::timer_create(CLOCK_MONOTONIC, &ev, &timer) != 0) {
    ::sigaction(SIGALRM, &old, nullptr);
    return LockWaitEnd::kFailed;
  }
  itimerspec when{};
  when.it_value.tv_sec = waitMs / 1000;
  when.it_value.tv_nsec = static_cast<long>(waitMs % 1000) * 1000000;
  when.it_interval.tv_nsec = 50 * 1000000;
  ::timer_settime(timer, 0, &when, nullptr);
  LockWaitEnd outcome = LockWaitEnd::kLocked;
  for (;;) {
    if (endsAtHangup && VisitOver()) {
      outcome = LockWaitEnd::kHungUp;
      break;
    }
    if (lockDeadlinePassed) {
      outcome = LockWaitEnd::kTimedOut;
      break;
    }
    if (::flock(fd, share == LockShare::kShared ? LOCK_SH : LOCK_EX) == 0) break;
    if (errno != EINTR) {
      outcome = LockWaitEnd::kFailed;
      break;
    }
  }
  int e = errno;
  ::timer_delete(timer);
  ::sigaction(SIGALRM, &old, nullptr);
  errno = e;
  return outcome;
}

}  // namespace mp
