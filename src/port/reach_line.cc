// Reaching the caller's line when the options are read: an inherited descriptor is checked, a
// device is opened, and a connect: line connects out to the BBS, which listens for its doors.
#include "port/reach_line.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace mp {

namespace {

constexpr int64_t kConnectTimeoutMs = 10000;  // over every address the name has, not each

int64_t MonotonicMs() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Connects to one address, waiting until the deadline at most; the socket, or -1 with errno set.
int ConnectOne(const addrinfo& a, int64_t deadlineMs) {
  int fd = ::socket(a.ai_family, a.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a.ai_protocol);
  if (fd < 0) return -1;
  if (::connect(fd, a.ai_addr, a.ai_addrlen) != 0) {
    if (errno != EINPROGRESS) {
      int e = errno;
      ::close(fd);
      errno = e;
      return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    int r;
    while ((r = ::poll(&p, 1, static_cast<int>(std::max<int64_t>(0, deadlineMs - MonotonicMs())))) <
               0 &&
           errno == EINTR) {
    }
    int err = ETIMEDOUT;
    socklen_t len = sizeof err;
    if (r > 0) ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) {
      ::close(fd);
      errno = err;
      return -1;
    }
  }
  int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);  // the line sets its own modes
  return fd;
}

bool Connect(LineChoice& choice, std::string& why) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  int r = ::getaddrinfo(choice.host.c_str(), choice.service.c_str(), &hints, &found);
  if (r != 0) {
    why = "cannot find " + choice.host + ": " + ::gai_strerror(r);
    return false;
  }
  int err = 0;
  const int64_t deadline = MonotonicMs() + kConnectTimeoutMs;
  for (addrinfo* a = found; a && MonotonicMs() < deadline; a = a->ai_next) {
    choice.fd = ConnectOne(*a, deadline);
    if (choice.fd >= 0) break;
    err = errno;
  }
  ::freeaddrinfo(found);
  if (choice.fd < 0 && err == 0) err = ETIMEDOUT;
  if (choice.fd < 0) {
    why =
        "cannot connect to " + choice.host + " port " + choice.service + ": " + std::strerror(err);
    return false;
  }
  return true;
}

}  // namespace

bool ReachLine(LineChoice& choice, std::string& why) {
  switch (choice.kind) {
    case LineChoice::Kind::Default:
    case LineChoice::Kind::Stdio: return true;
    case LineChoice::Kind::Fd:
      if (::fcntl(choice.fd, F_GETFD) >= 0) return true;
      why = "descriptor " + std::to_string(choice.fd) + " is not open";
      return false;
    case LineChoice::Kind::Device: {
      choice.fd = ::open(choice.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      if (choice.fd < 0) {
        why = "cannot open " + choice.device + ": " + std::strerror(errno);
        return false;
      }
      if (!::isatty(choice.fd)) {
        ::close(choice.fd);
        choice.fd = -1;
        why = choice.device + " is not a terminal device";
        return false;
      }
      return true;
    }
    case LineChoice::Kind::Connect: return Connect(choice, why);
  }
  return false;
}

}  // namespace mp
