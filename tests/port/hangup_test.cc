// The hang-up watch's lock wait: it ends when the lock is let go, at its deadline, or when the
// watched line is hung up, whichever comes first.
#include "port/hangup.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>

#include "support/door_process.h"
#include "support/scratch_dir.h"

namespace mp {
namespace {

enum class Event { kHolderDies, kLineHungUp, kNothing };

TEST(HangupWatch, ALockWaitEndsAtTheFirstOfReleaseDeadlineAndHangUp) {
  const struct {
    Event event;
    bool watchLine;
    LockWaitEnd expected;
    LockShare share = LockShare::kExclusive;
  } kCases[] = {
      {Event::kHolderDies, true, LockWaitEnd::kLocked},
      {Event::kLineHungUp, true, LockWaitEnd::kHungUp},
      {Event::kLineHungUp, false, LockWaitEnd::kTimedOut},  // no line watched: only the deadline
      {Event::kNothing, true, LockWaitEnd::kTimedOut},
      // A shared wait waits for the exclusive holder alike.
      {Event::kHolderDies, true, LockWaitEnd::kLocked, LockShare::kShared},
      {Event::kNothing, true, LockWaitEnd::kTimedOut, LockShare::kShared},
  };
  for (const auto& c : kCases) {
    test::ScratchDir dir;
    const std::string file = dir.path + "/SCORES.DAT";
    pid_t holder = test::HoldLock(file);
    int line[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, line), 0);
    // The event comes from a child of its own, while this process waits.
    pid_t actor = ::fork();
    if (actor == 0) {
      ::usleep(100000);
      if (c.event == Event::kHolderDies) ::kill(holder, SIGKILL);
      if (c.event == Event::kLineHungUp) ::close(line[1]);
      for (;;) ::pause();  // an ending child would hang up the line as well
    }
    ::close(line[1]);  // the child holds the caller's end now
    int lockFd = ::open((file + ".LCK").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(lockFd, 0);
    HangupWatch watch(c.watchLine ? line[0] : -1);
    const int waitMs = c.event == Event::kNothing || !c.watchLine ? 300 : 30000;
    EXPECT_EQ(watch.WaitForLock(lockFd, waitMs, LockAtHangup::kEndsTheWait, c.share), c.expected)
        << static_cast<int>(c.event) << " watching the line: " << c.watchLine;
    ::close(lockFd);
    ::close(line[0]);
    ::kill(actor, SIGKILL);
    ::waitpid(actor, nullptr, 0);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
  }
}

TEST(HangupWatch, APortHandsItsLineWatchAndTakesItBack) {
  HandLockWaiter(&NoLineWatch());
  {
    auto watch = std::make_unique<HangupWatch>(5);
    HandLockWaiter(watch.get());
    EXPECT_EQ(HandedLockWaiter(), watch.get());
  }
  EXPECT_EQ(HandedLockWaiter(), &NoLineWatch()) << "a watch that ends is no longer handed";
}

}  // namespace
}  // namespace mp
