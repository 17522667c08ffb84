// Keystroke to echo: a caller's key at the name prompt until its echo is back, against the round
// trip of a plain socketpair to a process that answers each byte.
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

using mp::bench::NowNs;

constexpr int kSamples = 500;

// Round trips through a child that echoes three bytes for each one it reads.
std::vector<double> PlainRoundTrips() {
  int sv[2];
  ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(sv[0]);
    char c;
    while (::read(sv[1], &c, 1) == 1) {
      char reply[3] = {c, ' ', 0};
      if (::write(sv[1], reply, 3) != 3) break;
    }
    _exit(0);
  }
  ::close(sv[1]);
  std::vector<double> us;
  char buf[16];
  for (int i = 0; i < kSamples + 20; ++i) {
    int64_t start = NowNs();
    ::send(sv[0], "a", 1, 0);
    size_t got = 0;
    while (got < 3) {
      ssize_t n = ::read(sv[0], buf, sizeof buf);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (i >= 20) us.push_back(static_cast<double>(NowNs() - start) / 1000.0);
  }
  ::close(sv[0]);
  ::waitpid(pid, nullptr, 0);
  return us;
}

}  // namespace

int main() {
  std::vector<double> plain = PlainRoundTrips();
  mp::bench::BenchDir dir;
  mp::bench::Door door;
  door.Start(dir);
  if (!door.Step(mp::bench::kNotice, "\r", false) ||
      !door.WaitFor(mp::bench::kNamePrompt) ||
      !door.WaitFor("\x1b[47m _ ", door.received.find(mp::bench::kNamePrompt))) {
    std::fprintf(stderr, "the door did not reach the name prompt\n");
    return 1;
  }
  std::vector<double> echo;
  for (int i = 0; i < kSamples + 20; ++i) {
    size_t mark = door.received.size();
    int64_t start = NowNs();
    door.Send("a");
    if (!door.WaitFor(std::string("A \0", 3), mark)) return 1;
    if (i >= 20) echo.push_back(static_cast<double>(NowNs() - start) / 1000.0);
    // The backspace gives the slot back, so the field never fills.
    mark = door.received.size();
    door.Send("\b");
    if (!door.WaitFor("_ \x1b[", mark)) return 1;
    while (door.received.back() != 'H' && door.ReadSome(1000)) {
    }
  }
  door.Send("\r");
  door.Step("Enter the number of your choice:", "7");
  door.Wait();
  double e = mp::bench::Percentile(echo, 50), p = mp::bench::Percentile(plain, 50);
  mp::bench::Report("keystroke to echo (median of 500)", mp::bench::Fmt("%.1f us", e),
                    mp::bench::Fmt("plain socketpair %.1f us", p) + mp::bench::Fmt(" (%.2fx)", e / p), "<= 2x",
                    e / p <= 2.0 ? "ok" : "SHORT");
  mp::bench::Report("keystroke to echo, p99", mp::bench::Fmt("%.1f us", mp::bench::Percentile(echo, 99)),
                    mp::bench::Fmt("plain socketpair %.1f us", mp::bench::Percentile(plain, 99)), "-", "-");
  return 0;
}
