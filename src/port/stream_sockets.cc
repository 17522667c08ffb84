// Every call here is one that cannot block: the hosts' one loop does all its waiting in
// WaitForAny.
#include "port/stream_sockets.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace mp {

// Reads the limit on each call; a file that cannot be opened or parsed, or a value of 0 or less,
// gives 4096.
int KernelBacklogLimit() {
  constexpr int kKernelDefault = 4096;
  std::FILE* f = std::fopen("/proc/sys/net/core/somaxconn", "re");
  if (!f) return kKernelDefault;
  int limit = 0;
  const bool read = std::fscanf(f, "%d", &limit) == 1 && limit > 0;
  std::fclose(f);
  return read ? limit : kKernelDefault;
}

// The inner max keeps the clamp's upper bound from falling below 1, which std::clamp requires.
// With a limit of 4096, 10000 becomes 4096 and 0 becomes 1.
int BoundedBacklog(int wanted, int kernelLimit) {
  return std::clamp(wanted, 1, std::max(1, kernelLimit));
}

int ListenOn(const ListenAddress& address, int backlog) {
  const PeerAddress& a = address.addr;
  int fd = ::socket(a.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // Without this an IPv6 wildcard socket could also claim the IPv4 port, and a separate IPv4
  // listener on it would fail to bind.
  if (a.ss_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), address.length) != 0 ||
      ::listen(fd, BoundedBacklog(backlog, KernelBacklogLimit())) != 0) {
    // close may overwrite errno, and the caller needs the reason bind or listen failed.
    const int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

// Tells which port the kernel picked when the address asked for port 0; all zeros if the call
// fails.
PeerAddress BoundAddress(int fd) {
  PeerAddress bound{};
  socklen_t len = sizeof bound;
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
  return bound;
}

int AcceptWaiting(int listenFd, PeerAddress& peer) {
  for (;;) {
    // accept4 overwrites the length, so it is set afresh on each try.
    socklen_t len = sizeof peer;
    int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno == EINTR || errno == ECONNABORTED) continue;
    // Out of descriptors or memory, the connection stays queued and the listener stays readable,
    // so without this pause the next poll would return at once and spin.
    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) ::usleep(50000);
    return -1;  // EAGAIN: every waiting connection is taken
  }
}

// max bounds the whole of into, including what it held before: with 1000 bytes held and a max of
// 5000, at most 4000 are read. False means end of stream or an error, yet bytes read before that
// are still appended.
bool ReadArrived(int fd, std::string& into, size_t max) {
  char buf[4096];
  while (into.size() < max) {
    ssize_t n = ::recv(fd, buf, std::min(sizeof buf, max - into.size()), MSG_DONTWAIT);
    if (n > 0) {
      into.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

bool DropArrived(int fd) {
  char buf[512];
  ssize_t n;
  while ((n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0) {
  }
  // Only an end of stream or a real error gives false; an interrupted read counts as still open.
  return !(n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR));
}

// sent is carried between calls: after kWouldBlock, pass the same bytes and count again to resume
// where the kernel stopped.
SendState SendArrivedSpace(int fd, std::string_view bytes, size_t& sent) {
  while (sent < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return SendState::kWouldBlock;
    return SendState::kFailed;
  }
  return SendState::kAllSent;
}

// One attempt only; whatever the socket buffer does not take is lost.
void SendAtOnce(int fd, std::string_view bytes) {
  ssize_t r = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  (void)r;
}

void ShutSending(int fd) { ::shutdown(fd, SHUT_WR); }

void RaiseDescriptorLimit() {
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur >= files.rlim_max) return;
  files.rlim_cur = files.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &files);
}

void MakeNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

void CloseDescriptor(int fd) { ::close(fd); }

// Which descriptors are ready is not reported, so callers try each without blocking. A signal also
// ends the wait early, so the deadline must be checked again.
void WaitForAny(const std::vector<Waited>& fds, int64_t deadlineMs, Clock& clock) {
  std::vector<pollfd> p;
  p.reserve(fds.size());
  for (const Waited& w : fds)
    p.push_back({w.fd, static_cast<short>(w.forWriting ? POLLOUT : POLLIN), 0});
  // The extra millisecond avoids waking just short of the deadline: 300 ms left polls for 301, and
  // a deadline already past for 1.
  int timeout = deadlineMs == kNoDeadline
                    ? -1
                    : static_cast<int>(std::max<int64_t>(0, deadlineMs - clock.MonotonicMs()) + 1);
  if (::poll(p.data(), p.size(), timeout) < 0 && errno != EINTR) ::usleep(10000);  // never a spin
}

}  // namespace mp
