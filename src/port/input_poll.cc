// The door's input poll.
#include "port/input_poll.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "port/signals.h"

namespace mp {

std::optional<LineEvents> PollInputs(int keyboardFd, int lineFd, std::optional<int64_t> timeoutMs) {
  std::vector<int> none;
  return PollInputs(keyboardFd, lineFd, {}, none, timeoutMs);
}

std::optional<LineEvents> PollInputs(int keyboardFd, int lineFd, const std::vector<int>& others,
                                     std::vector<int>& ready, std::optional<int64_t> timeoutMs) {
  // A negative timeout becomes 0, because poll would take it as no limit; a long one is cut, so
  // 2000000 ms comes back after 1000000 with nothing found.
  const int timeout =
      timeoutMs ? static_cast<int>(std::clamp<int64_t>(*timeoutMs, 0, 1000000)) : -1;
  std::vector<pollfd> fds;
  int line = -1;
  if (keyboardFd >= 0) fds.push_back({keyboardFd, POLLIN, 0});
  if (lineFd >= 0) {
    // The line's slot depends on whether a keyboard went in first: 1 with one, 0 without.
    line = static_cast<int>(fds.size());
    fds.push_back({lineFd, POLLIN | POLLRDHUP, 0});
  }
  // A signal wake only ends the wait; it shows in neither the result nor ready.
  if (SignalWakeFd() >= 0) fds.push_back({SignalWakeFd(), POLLIN, 0});
  const size_t firstOther = fds.size();
  for (int fd : others) fds.push_back({fd, POLLIN, 0});
  if (fds.empty() && timeout < 0) return std::nullopt;  // nothing can ever arrive
  const int r = ::poll(fds.data(), fds.size(), timeout);
  if (r < 0 && errno != EINTR) return std::nullopt;
  ready.clear();
  // Skipped on a timeout or EINTR, leaving ready empty; a hang-up or error counts as well, since
  // poll reports those unasked.
  for (size_t i = firstOther; r > 0 && i < fds.size(); ++i)
    if (fds[i].revents) ready.push_back(fds[i].fd);
  LineEvents found;
  if (r > 0 && line >= 0) {
    const short ready = fds[line].revents;
    found.active = ready != 0;
    found.gone = (ready & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0;
  }
  return found;
}

}  // namespace mp
