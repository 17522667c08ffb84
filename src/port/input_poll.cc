// The door's input poll.
#include "port/input_poll.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "port/signals.h"

namespace mp {

std::optional<LineEvents> PollInputs(int keyboardFd, int lineFd, std::optional<int64_t> timeoutMs) {
  const int timeout = timeoutMs ? static_cast<int>(std::clamp<int64_t>(*timeoutMs, 0, 1000000)) : -1;
  pollfd fds[3];
  nfds_t n = 0;
  int line = -1;
  if (keyboardFd >= 0) fds[n++] = {keyboardFd, POLLIN, 0};
  if (lineFd >= 0) {
    line = static_cast<int>(n);
    fds[n++] = {lineFd, POLLIN | POLLRDHUP, 0};
  }
  if (SignalWakeFd() >= 0) fds[n++] = {SignalWakeFd(), POLLIN, 0};
  if (n == 0 && timeout < 0) return std::nullopt;  // nothing can ever arrive
  const int r = ::poll(fds, n, timeout);
  if (r < 0 && errno != EINTR) return std::nullopt;
  LineEvents found;
  if (r > 0 && line >= 0) {
    const short ready = fds[line].revents;
    found.active = ready != 0;
    found.gone = (ready & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0;
  }
  return found;
}

}  // namespace mp
