// Start-up: from spawn and exec to the first byte on the caller's line, for the door and for a
// statically linked program that writes one byte (argv[1]), measured alternately in one run.
#include <sys/resource.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

using mp::bench::NowNs;

// One start of a program: microseconds from spawn to the first byte on the socket, and the page
// faults of the whole process (its start, the hang-up, its end).
struct Start {
  double us = 0;
  double faults = 0;
};

Start StartOnce(const std::string& program, const std::string& cwd) {
  int sv[2];
  ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv);
  int64_t start = NowNs();
  pid_t pid = mp::bench::Spawn(program, {"--line", "fd:3", "1"}, {.cwd = cwd, .line = sv[1], .out = -1, .cpu = -1, .newSession = false, .env = {}});
  ::close(sv[1]);
  pollfd p{sv[0], POLLIN, 0};
  ::poll(&p, 1, 5000);
  double us = static_cast<double>(NowNs() - start) / 1000.0;
  ::close(sv[0]);  // the caller hangs up; the door ends
  rusage ru{};
  ::wait4(pid, nullptr, 0, &ru);
  return {us, static_cast<double>(ru.ru_minflt + ru.ru_majflt)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_startup STATIC_HELLO\n");
    return 2;
  }
  mp::bench::BenchDir dir;
  // Both programs start from the same directory, and each goes first in every other pair, so
  // neither gains from where its file lies or from running right after the other.
  std::string helloCopy = dir.path() + "hello";
  if (::link(argv[1], helloCopy.c_str()) != 0) {
    std::string cmd = std::string("cp '") + argv[1] + "' '" + helloCopy + "'";
    if (std::system(cmd.c_str()) != 0) return 1;
  }
  for (int i = 0; i < 10; ++i) {  // warm the page cache
    StartOnce(dir.binary(), dir.path());
    StartOnce(helloCopy, dir.path());
  }
  std::vector<double> ratios, doorUs, helloUs, doorFaults, helloFaults;
  auto start = [&](const std::string& program, std::vector<double>& us,
                   std::vector<double>& faults) {
    const Start s = StartOnce(program, dir.path());
    us.push_back(s.us);
    faults.push_back(s.faults);
  };
  for (int run = 0; run < mp::bench::kPairedRuns; ++run) {
    std::vector<double> door, hello;
    for (int i = 0; i < 100; ++i) {
      if (i % 2 == 0) {
        start(dir.binary(), door, doorFaults);
        start(helloCopy, hello, helloFaults);
      } else {
        start(helloCopy, hello, helloFaults);
        start(dir.binary(), door, doorFaults);
      }
    }
    double d = mp::bench::Percentile(door, 50), h = mp::bench::Percentile(hello, 50);
    ratios.push_back(d / h);
    doorUs.push_back(d);
    helloUs.push_back(h);
  }
  mp::bench::Spread r = mp::bench::SpreadOf(ratios);
  mp::bench::Report("start-up to first byte (median of 5 paired runs of 100)",
                    mp::bench::SpreadText("%.0f", mp::bench::SpreadOf(doorUs)) + " us, " +
                        mp::bench::SpreadText("%.2fx", r),
                    "static hello " + mp::bench::SpreadText("%.0f", mp::bench::SpreadOf(helloUs)) + " us",
                    "<= 1.1x", r.median <= 1.1 ? "ok" : "SHORT");
  // Most of a start's cost beyond the hello's is the kernel mapping the pages it touches: a rise
  // here, with the same code, is the layout of tools/hot_symbols.txt gone stale.
  mp::bench::Report("page faults per start (the caller hanging up at the notice)",
                    mp::bench::Fmt("%.0f", mp::bench::Percentile(doorFaults, 50)),
                    mp::bench::Fmt("static hello %.0f", mp::bench::Percentile(helloFaults, 50)), "-", "-");
  return 0;
}
