// A hundred callers at once on one data directory, each a door process on a socketpair: ten
// keystrokes timed to their echo at the name prompt, three Lucky Dice rolls, and "7". Reports
// the CPU each visit took and the echo latency across all callers.
#include <sys/resource.h>

#include <memory>
#include <thread>
#include <vector>

#include "bench_support.h"

namespace {

using mp::bench::NowNs;

constexpr int kCallers = 100;
constexpr int kKeys = 10;

// Play fills one Caller on its own thread and main reads it only after the join, so no lock is
// needed. cpuMs stays -1 and ok false unless the visit runs to a clean exit.
struct Caller {
  mp::bench::Door door;
  std::vector<double> echoUs;
  double cpuMs = -1;
  bool ok = false;
};

void Play(Caller& c, int index) {
  mp::bench::Door& d = c.door;
  if (!d.Step(mp::bench::kNotice, "\r", false)) return;
  // The second search starts at the prompt itself, so the same bytes drawn earlier cannot satisfy
  // it.
  if (!d.WaitFor(mp::bench::kNamePrompt) ||
      !d.WaitFor("\x1b[47m _ ", d.received.find(mp::bench::kNamePrompt)))
    return;
  for (int k = 0; k < kKeys; ++k) {
    // Neighbouring callers type different letters: index 20 sends u to z, then a to d.
    char key = static_cast<char>('a' + (index + k) % 26);
    // Taken before the send, so only bytes arriving after the key can count as its echo.
    size_t mark = d.received.size();
    int64_t start = NowNs();
    d.Send(std::string(1, key));
    // Built from a character list because the echo ends in a NUL: key 'a' waits for 'A', a space
    // and a zero byte.
    std::string echo = {static_cast<char>(key - 'a' + 'A'), ' ', '\0'};
    if (!d.WaitFor(echo, mark, 30000)) return;
    c.echoUs.push_back(static_cast<double>(NowNs() - start) / 1000.0);
  }
  d.mark = d.received.size();
  d.Send("\r");
  const std::string menu = "Enter the number of your choice:";
  // The chain stops at the first step that fails, and the visit is then left out of the figures.
  bool ok = d.Step(menu, "2") && d.Step("ENTER YOUR COMMAND : ", "B") &&
            d.Step("ENTER A NEW BET (0 -", "10\r") && d.Step("ENTER YOUR COMMAND : ", "\r") &&
            d.Step("ENTER YOUR COMMAND : ", "\r") && d.Step("ENTER YOUR COMMAND : ", "\r") &&
            d.Step("ENTER YOUR COMMAND : ", "*") && d.Step(menu, "7");
  if (!ok) return;
  while (d.ReadSome(10000)) {
  }
  ::close(d.fd);
  d.fd = -1;
  int status = 0;
  rusage ru{};
  // wait4 gives the usage of this one child, where RUSAGE_CHILDREN would add up the callers
  // already reaped.
  if (::wait4(d.pid, &status, 0, &ru) != d.pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return;
  c.cpuMs = (static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000.0 +
             static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000.0);
  c.ok = true;
}

}  // namespace

int main() {
  mp::bench::BenchDir dir;
  std::vector<std::unique_ptr<Caller>> callers;
  // The wall time includes spawning all the doors, not just the play.
  int64_t start = NowNs();
  for (int i = 0; i < kCallers; ++i) {
    callers.push_back(std::make_unique<Caller>());
    callers.back()->door.Start(dir);
  }
  std::vector<std::thread> threads;
  for (int i = 0; i < kCallers; ++i) threads.emplace_back(Play, std::ref(*callers[i]), i);
  for (std::thread& t : threads) t.join();
  double wallMs = static_cast<double>(NowNs() - start) / 1e6;
  std::vector<double> echo, cpu;
  int ok = 0;
  for (auto& c : callers) {
    // A failed visit adds neither CPU nor echo times, even for keys it had already timed.
    if (!c->ok) continue;
    ++ok;
    cpu.push_back(c->cpuMs);
    echo.insert(echo.end(), c->echoUs.begin(), c->echoUs.end());
  }
  double mean = 0;
  for (double v : cpu) mean += v / static_cast<double>(cpu.size() ? cpu.size() : 1);
  mp::bench::Report("100-caller load: CPU per visit", mp::bench::Fmt("%.2f ms mean", mean),
                    std::to_string(ok) + "/100 visits ended 0" + mp::bench::Fmt(", %.0f ms wall", wallMs), "-",
                    ok == kCallers ? "-" : "SHORT");
  mp::bench::Report("100-caller load: echo latency p99", mp::bench::Fmt("%.0f us", mp::bench::Percentile(echo, 99)),
                    mp::bench::Fmt("median %.0f us", mp::bench::Percentile(echo, 50)) + " over " +
                        std::to_string(echo.size()) + " keys",
                    "-", "-");
  return ok == kCallers ? 0 : 1;
}
