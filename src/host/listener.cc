// The telnet listener: one poll loop over the listening socket, a self-pipe woken by signals, and
// the busy callers being let go; a fork per accepted caller.
#include "host/listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "common/caller_log.h"
#include "common/clock.h"
#include "common/visit_ending.h"
#include "port/self_pipe.h"
#include "port/signals.h"
#include "store/data_file.h"

namespace mp {

namespace {

constexpr int kBacklog = 128;
constexpr int kMaxLingering = 64;        // busy callers being let go at once; beyond, closed at once
constexpr int64_t kLingerMs = 2000;      // how long a busy caller may take to read its line
// How long children get at the stop to save and say goodbye: a save may wait for another node's
// lock up to its own deadline.
int64_t StopGraceMs() { return LockWaitMs() + 3000; }
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

SelfPipe wake;
volatile sig_atomic_t stopRequested = 0;

void OnStopSignal(int) {
  stopRequested = 1;
  wake.Wake();
}

void OnChildSignal(int) { wake.Wake(); }

int64_t NowMs() { return SystemClock().MonotonicMs(); }

void Handle(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGCHLD);
  for (int sig : kStopSignals) sigaddset(&set, sig);
  return set;
}

}  // namespace

std::string HostText(const sockaddr_storage& a) {
  char host[INET6_ADDRSTRLEN] = "?";
  if (a.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, host, sizeof host);
  } else if (a.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, host, sizeof host);
  }
  return host;
}

namespace {

std::string AddressText(const sockaddr_storage& a) {
  if (a.ss_family == AF_INET)
    return HostText(a) + ":" + std::to_string(ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port));
  return "[" + HostText(a) + "]:" + std::to_string(ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port));
}

// A caller being served: who, and since when.
struct Visit {
  std::string peer;
  std::string host;  // the peer's address without its port, for the per-address limit
  int64_t startMs;
};

// One line per caller on standard output, once the visit has ended or the caller is turned away.
void LogCaller(const std::string& peer, pid_t pid, const std::string& ending, int64_t startMs) {
  CallerRecord r;
  std::time_t now = std::time(nullptr);
  localtime_r(&now, &r.endedAt);
  r.peer = peer;
  r.pid = pid;
  r.ending = ending;
  r.lengthMs = NowMs() - startMs;
  std::fputs(CallerLogLine(r).c_str(), stdout);
  std::fflush(stdout);
}

// How a visit's process ended, in the log's words.
std::string EndingOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return DescribeEndingStatus(WEXITSTATUS(waitStatus));
  if (WIFSIGNALED(waitStatus)) return "signal " + std::to_string(WTERMSIG(waitStatus));
  return "unknown";
}

// A busy caller: told so, its sending side shut, and what it still sends read and dropped until
// it closes (closing with unread bytes would reset the connection and could lose the line).
struct Lingering {
  int fd;
  int64_t deadline;
};

class Listener {
 public:
  Listener(const ListenerOptions& o, const std::function<int(int)>& visit) : options_(o), visit_(visit) {}

  int Run() {
    if (!Bind()) return 1;
    while (!stopRequested) {
      WaitForEvents();
      DrainWake();
      Reap();
      if (stopRequested) break;
      AcceptCallers();
      if (options_.reception) {
        arriving_ = options_.reception->Serve(NowMs());
        for (Arrival& a : arriving_) {
          Admit(a);
          a.fd = -1;
        }
        arriving_.clear();
      }
      ServeLingering(false);
    }
    Stop();
    return 0;
  }

 private:
  bool Bind() {
    const sockaddr_storage& a = options_.address.addr;
    fd_ = ::socket(a.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    int one = 1;
    if (fd_ >= 0) {
      setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
      if (a.ss_family == AF_INET6) setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    }
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&a), options_.address.length) != 0 ||
        ::listen(fd_, kBacklog) != 0) {
      std::printf("moonpurse: cannot listen on %s: %s\n", AddressText(a).c_str(), std::strerror(errno));
      std::fflush(stdout);
      if (fd_ >= 0) ::close(fd_);
      return false;
    }
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&bound), &len);
    std::printf("moonpurse: listening on %s, at most %d callers at once, %d from one address\n",
                AddressText(bound).c_str(), options_.maxCallers, options_.maxPerAddress);
    std::fflush(stdout);
    return true;
  }

  void WaitForEvents() {
    std::vector<pollfd> p = {{fd_, POLLIN, 0}, {wake.readFd, POLLIN, 0}};
    int64_t next = INT64_MAX;
    for (const Lingering& l : lingering_) {
      p.push_back({l.fd, POLLIN, 0});
      next = std::min(next, l.deadline);
    }
    if (options_.reception) options_.reception->Watch(p, next);
    int timeout = next == INT64_MAX ? -1 : static_cast<int>(std::max<int64_t>(0, next - NowMs()) + 1);
    if (::poll(p.data(), p.size(), timeout) < 0 && errno != EINTR) ::usleep(10000);
  }

  void DrainWake() { wake.Drain(); }

  void Reap() {
    int status;
    pid_t pid;
    while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0) Ended(pid, status);
  }

  void Ended(pid_t pid, int status) {
    auto child = children_.find(pid);
    if (child == children_.end()) return;
    LogCaller(child->second.peer, pid, EndingOf(status), child->second.startMs);
    children_.erase(child);
  }

  void AcceptCallers() {
    for (;;) {
      Arrival a;
      socklen_t len = sizeof a.peer;
      int caller = ::accept4(fd_, reinterpret_cast<sockaddr*>(&a.peer), &len, SOCK_CLOEXEC);
      if (caller < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) ::usleep(50000);
        return;  // EAGAIN: every waiting caller is taken
      }
      if (options_.reception) {
        options_.reception->Take(caller, a.peer);
        continue;
      }
      a.fd = caller;
      a.busy = kAllNodesBusy;
      Admit(a);
    }
  }

  // A caller gets a node of its own, or its busy text when every node, or every node its host
  // may have, is taken.
  void Admit(const Arrival& a) {
    Reap();
    const Visit visit{AddressText(a.peer), HostText(a.peer), NowMs()};
    bool full = static_cast<int>(children_.size()) >= options_.maxCallers;
    if (options_.maxPerAddress > 0) {
      int fromHost = 0;
      for (const auto& [pid, v] : children_) fromHost += v.host == visit.host;
      full = full || fromHost >= options_.maxPerAddress;
    }
    if (full || !StartVisit(a.fd, visit)) {
      TurnAway(a.fd, a.busy);
      LogCaller(visit.peer, 0, "busy", visit.startMs);
    } else {
      ::close(a.fd);
    }
  }

  // The child: the listener's signals, descriptors and terminal left behind, then the visit.
  [[noreturn]] void RunChild(int caller, pid_t listener) {
    for (int sig : kStopSignals) signal(sig, SIG_DFL);
    if (!TerminateWithParent(listener)) _exit(0);
    signal(SIGCHLD, SIG_DFL);
    sigset_t handled = HandledSignals();
    sigprocmask(SIG_UNBLOCK, &handled, nullptr);
    ::close(fd_);
    wake.Close();
    for (const Lingering& l : lingering_) ::close(l.fd);
    if (options_.reception) options_.reception->CloseAll();
    for (const Arrival& a : arriving_)
      if (a.fd >= 0 && a.fd != caller) ::close(a.fd);
    ::setsid();
    int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      for (int n = 0; n < 3; ++n) ::dup2(devnull, n);
      if (devnull > 2) ::close(devnull);
    }
    _exit(visit_(caller));
  }

  bool StartVisit(int caller, const Visit& visit) {
    std::fflush(nullptr);
    sigset_t handled = HandledSignals(), old;
    sigprocmask(SIG_BLOCK, &handled, &old);
    const pid_t listener = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) RunChild(caller, listener);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (pid < 0) return false;
    children_[pid] = visit;
    return true;
  }

  void TurnAway(int caller, const std::string& busy) {
    ssize_t r = ::send(caller, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    (void)r;
    ::shutdown(caller, SHUT_WR);
    if (static_cast<int>(lingering_.size()) >= kMaxLingering) {
      ::close(caller);
      return;
    }
    ::fcntl(caller, F_SETFL, O_NONBLOCK);
    lingering_.push_back({caller, NowMs() + kLingerMs});
  }

  void ServeLingering(bool closeAll) {
    int64_t now = NowMs();
    std::vector<Lingering> still;
    for (const Lingering& l : lingering_) {
      char buf[512];
      ssize_t n;
      while ((n = ::recv(l.fd, buf, sizeof buf, MSG_DONTWAIT)) > 0) {
      }
      bool done = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
      if (closeAll || done || now >= l.deadline) {
        ::close(l.fd);
      } else {
        still.push_back(l);
      }
    }
    lingering_.swap(still);
  }

  void Stop() {
    ::close(fd_);
    ServeLingering(true);
    if (options_.reception) options_.reception->CloseAll();
    for (const auto& [pid, visit] : children_) ::kill(pid, SIGTERM);
    int64_t end = NowMs() + StopGraceMs();
    while (!children_.empty() && NowMs() < end) {
      pollfd p{wake.readFd, POLLIN, 0};
      ::poll(&p, 1, 100);
      DrainWake();
      Reap();
    }
    for (const auto& [pid, visit] : children_) ::kill(pid, SIGKILL);
    while (!children_.empty()) {
      int status = 0;
      pid_t pid = children_.begin()->first;
      if (::waitpid(pid, &status, 0) == pid)
        Ended(pid, status);
      else
        children_.erase(pid);
    }
  }

  const ListenerOptions& options_;
  const std::function<int(int)>& visit_;
  int fd_ = -1;
  std::map<pid_t, Visit> children_;
  std::vector<Lingering> lingering_;
  std::vector<Arrival> arriving_;  // callers the reception handed over, not yet admitted
};

}  // namespace

bool ParseListenAddress(const std::string& text, ListenAddress& out) {
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon + 1 >= text.size() || colon + 6 < text.size()) return false;
  std::string host = text.substr(0, colon), portText = text.substr(colon + 1);
  long port = 0;
  for (char c : portText) {
    if (c < '0' || c > '9') return false;
    port = port * 10 + (c - '0');
  }
  if (port > 65535) return false;
  out = ListenAddress{};
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    auto& v6 = reinterpret_cast<sockaddr_in6&>(out.addr);
    if (inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &v6.sin6_addr) != 1) return false;
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(static_cast<uint16_t>(port));
    out.length = sizeof v6;
    return true;
  }
  auto& v4 = reinterpret_cast<sockaddr_in&>(out.addr);
  if (inet_pton(AF_INET, host.c_str(), &v4.sin_addr) != 1) return false;
  v4.sin_family = AF_INET;
  v4.sin_port = htons(static_cast<uint16_t>(port));
  out.length = sizeof v4;
  return true;
}

int RunListener(const ListenerOptions& options, const std::function<int(int fd)>& visit) {
  if (!wake.Open()) {
    std::printf("moonpurse: cannot listen: %s\n", std::strerror(errno));
    return 1;
  }
  stopRequested = 0;
  for (int sig : kStopSignals) Handle(sig, OnStopSignal);
  Handle(SIGCHLD, OnChildSignal);
  signal(SIGPIPE, SIG_IGN);
  Listener listener(options, visit);
  return listener.Run();
}

}  // namespace mp
