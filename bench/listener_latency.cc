// Benchmark of the door's own telnet listener on loopback: scripted callers play a visit each
// (notice, name typed key by key, menu, goodbye) and time every keystroke until its echo arrives;
// the CPU of the listener and its visits is taken from the kernel's accounting when they are
// reaped. Once with one caller at a time, once with many callers at once. The reference is a
// plain loopback TCP echo measured in the same run. Prints report rows (see bench_support.h).
//
//   bench_listener_latency [--visits N] [--callers N] [--keys N]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"

namespace {

using mp::bench::Fmt;
using mp::bench::Listener;
using mp::bench::StartListenerWith;
using mp::bench::StopListener;
using mp::bench::NowNs;
using mp::bench::Percentile;
using mp::bench::Report;

using mp::bench::kNotice;
using mp::bench::kNamePrompt;
const std::string kMenuPrompt = "Enter the number of your choice:";
constexpr int kWaitMs = 15000;


class Caller {
 public:
  explicit Caller(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
    int one = 1;
    if (fd_ >= 0) setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~Caller() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  size_t mark() const { return got_.size(); }
  size_t find(const std::string& text) const { return got_.find(text); }
  void Send(const std::string& s) {
    if (::send(fd_, s.data(), s.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(s.size())) failed_ = true;
  }
  bool WaitFor(const std::string& text, size_t from) {
    int64_t end = NowNs() + static_cast<int64_t>(kWaitMs) * 1000000;
    while (got_.find(text, from) == std::string::npos) {
      if (failed_ || NowNs() > end || !Read(end)) return false;
    }
    return true;
  }
  bool WaitForClose() {
    int64_t end = NowNs() + static_cast<int64_t>(kWaitMs) * 1000000;
    while (NowNs() < end)
      if (!Read(end)) return closed_;
    return false;
  }

 private:
  bool Read(int64_t endNs) {
    pollfd p{fd_, POLLIN, 0};
    int ms = static_cast<int>(std::max<int64_t>(1, (endNs - NowNs()) / 1000000));
    if (::poll(&p, 1, ms) <= 0) return false;
    char buf[16384];
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    got_.append(buf, static_cast<size_t>(n));
    return true;
  }
  int fd_ = -1;
  std::string got_;
  bool failed_ = false, closed_ = false;
};

const std::vector<std::string> kNewNames = {"--new-names-per-hour", "10000"};

// One whole visit; each keystroke's time from send to echo is appended. False when the visit did
// not go as scripted.
bool PlayVisit(int port, int keys, std::vector<double>& latenciesMs) {
  Caller c(port);
  if (!c.ok() || !c.WaitFor(kNotice, 0)) return false;
  c.Send("\r\n");
  if (!c.WaitFor(kNamePrompt, 0)) return false;
  size_t field = c.find(kNamePrompt);
  if (!c.WaitFor("_ ", field)) return false;
  // A letter (echoed as its capital, a blank and a NUL) and a backspace (the slot redrawn as
  // "_ "), in turn, so that the field never fills.
  for (int k = 0; k < keys; ++k) {
    bool letter = k % 2 == 0;
    size_t from = c.mark();
    int64_t sent = NowNs();
    c.Send(letter ? "a" : "\b");
    if (!c.WaitFor(letter ? std::string("A \0", 3) : std::string("_ "), from)) return false;
    latenciesMs.push_back((NowNs() - sent) / 1e6);
  }
  // A name of its own (the door keeps one visit per name at a time), new to the directory: its
  // password is chosen and typed again.
  static std::atomic<int> visitsPlayed{0};
  std::string name = "B";
  for (int n = ++visitsPlayed; n > 0; n /= 26) name += static_cast<char>('A' + n % 26);
  size_t from = c.mark();
  c.Send(name + "\r\n");
  for (const std::string prompt : {"CHOOSE A PASSWORD:  ", "TYPE IT AGAIN:  "}) {
    if (!c.WaitFor(prompt, from)) return false;
    from = c.find(prompt) + prompt.size();
    if (!c.WaitFor("_ ", from)) return false;
    c.Send("secret\r");
  }
  if (!c.WaitFor(kMenuPrompt, from)) return false;
  c.Send("7");
  return c.WaitForClose();
}

// The same keystroke against a plain loopback TCP echo: one byte there and back, in ms.
std::vector<double> PlainEchoMs(int samples) {
  std::vector<double> out;
  int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (::bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(server, 1) != 0 ||
      getsockname(server, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    return out;
  std::thread echo([server] {
    int c = ::accept(server, nullptr, nullptr);
    int one = 1;
    setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    char b;
    while (::recv(c, &b, 1, 0) == 1 && ::send(c, &b, 1, MSG_NOSIGNAL) == 1) {
    }
    ::close(c);
  });
  int c = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    for (int i = 0; i < samples; ++i) {
      char b = 'a';
      int64_t sent = NowNs();
      if (::send(c, &b, 1, MSG_NOSIGNAL) != 1 || ::recv(c, &b, 1, 0) != 1) break;
      out.push_back((NowNs() - sent) / 1e6);
    }
  }
  ::close(c);
  echo.join();
  ::close(server);
  return out;
}

void ReportRun(const std::string& label, int visits, const std::vector<double>& lat,
               const std::vector<double>& plain, double cpuMs) {
  Report(label + ": keystroke to echo, median", Fmt("%.3f ms", Percentile(lat, 50)),
         Fmt("plain loopback echo %.3f ms", Percentile(plain, 50)), "-", "-");
  Report(label + ": keystroke to echo, p99", Fmt("%.3f ms", Percentile(lat, 99)),
         Fmt("plain loopback echo %.3f ms", Percentile(plain, 99)), "-", "-");
  Report(label + ": CPU per visit", Fmt("%.2f ms", cpuMs / visits),
         Fmt("%.0f keystrokes each", static_cast<double>(lat.size()) / visits), "-", "-");
}

int IntOption(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::max(1, std::atoi(argv[i + 1]));
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const int visits = IntOption(argc, argv, "--visits", 20);
  const int callers = IntOption(argc, argv, "--callers", 50);
  const int keys = IntOption(argc, argv, "--keys", 40);
  mp::bench::BenchDir dir;
  const std::vector<double> plain = PlainEchoMs(500);
  int status = 0;

  {  // one caller at a time
    Listener l = StartListenerWith(dir.binary(), dir.path(), "--listen", callers + 8, kNewNames);
    if (l.port == 0) return 1;
    std::vector<double> lat;
    for (int v = 0; v < visits; ++v)
      if (!PlayVisit(l.port, keys, lat)) status = 1;
    ReportRun("listener, one caller", visits, lat, plain, StopListener(l));
  }

  {  // every caller at once
    Listener l = StartListenerWith(dir.binary(), dir.path(), "--listen", callers + 8, kNewNames);
    if (l.port == 0) return 1;
    std::vector<double> lat;
    std::mutex m;
    int failures = 0;
    std::vector<std::thread> threads;
    for (int c = 0; c < callers; ++c)
      threads.emplace_back([&] {
        std::vector<double> mine;
        bool ok = PlayVisit(l.port, keys, mine);
        std::lock_guard<std::mutex> lock(m);
        lat.insert(lat.end(), mine.begin(), mine.end());
        if (!ok) ++failures;
      });
    for (auto& t : threads) t.join();
    ReportRun("listener, " + std::to_string(callers) + " callers at once", callers, lat, plain,
              StopListener(l));
    if (failures) status = 1;
  }
  if (status) std::fprintf(stderr, "bench_listener_latency: a visit did not go as scripted\n");
  return status;
}
