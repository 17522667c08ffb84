// The self-pipe behind the door's and the listener's signal wake-ups.
#include "port/self_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace mp {

bool SelfPipe::Open() {
  if (readFd >= 0) return true;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  readFd = fds[0];
  writeFd = fds[1];
  return true;
}

void SelfPipe::Wake() const {
  if (writeFd < 0) return;
  const int e = errno;
  const char c = 1;
  ssize_t r = ::write(writeFd, &c, 1);
  (void)r;  // a full pipe already wakes the poll
  errno = e;
}

void SelfPipe::Drain() const {
  char buf[64];
  while (readFd >= 0 && ::read(readFd, buf, sizeof buf) > 0) {
  }
}

void SelfPipe::Close() {
  if (readFd >= 0) ::close(readFd);
  if (writeFd >= 0) ::close(writeFd);
  readFd = writeFd = -1;
}

}  // namespace mp
