// The hang-up flag and the watched line.
#include "port/hangup.h"

#include <poll.h>

#include <csignal>

namespace mp {

namespace {
volatile std::sig_atomic_t hangup = 0;
int watched = -1;
}  // namespace

void NoteHangup() { hangup = 1; }

bool HangupNoted() { return hangup != 0; }

void WatchLineForHangup(int fd) { watched = fd; }

int WatchedLine() { return watched; }

bool WatchedLineHungUp() {
  if (watched < 0) return false;
  pollfd p{watched, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace mp
