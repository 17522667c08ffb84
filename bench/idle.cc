// The door waiting at the menu prompt for 10 s with no key: CPU used and wake-ups.
#include <chrono>
#include <thread>

#include "bench_support.h"

int main() {
  mp::bench::BenchDir dir;
  mp::bench::Door door;
  door.Start(dir);
  if (!door.ToMenu("idle") || !door.Step("Enter the number of your choice:", "")) {
    std::fprintf(stderr, "the door did not reach the menu\n");
    return 1;
  }
  // Drawing the menu must be over before the first readings, or its CPU and switches would count
  // as idle cost.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int64_t cpu0 = mp::bench::CpuNs(door.pid);
  // A second CPU figure, shown beside the first for comparison; the verdict uses only CpuNs.
  double stat0 = mp::bench::StatCpuMs(door.pid);
  // The kernel counts a voluntary switch when a process gives up the CPU to wait, so each sleep
  // and wake adds about one. An involuntary one means it was preempted, which is reported but not
  // judged.
  long vol0 = mp::bench::StatusValue(door.pid, "voluntary_ctxt_switches");
  long invol0 = mp::bench::StatusValue(door.pid, "nonvoluntary_ctxt_switches");
  std::this_thread::sleep_for(std::chrono::seconds(10));
  double cpuMs = static_cast<double>(mp::bench::CpuNs(door.pid) - cpu0) / 1e6;
  double statMs = mp::bench::StatCpuMs(door.pid) - stat0;
  long wakeups = mp::bench::StatusValue(door.pid, "voluntary_ctxt_switches") - vol0;
  long involuntary = mp::bench::StatusValue(door.pid, "nonvoluntary_ctxt_switches") - invol0;
  // The key goes out after the last reading, so leaving the door adds nothing to the figures.
  door.Send("7");
  door.Wait();
  mp::bench::Report("CPU during 10 s idle at the menu", mp::bench::Fmt("%.3f ms", cpuMs),
                    mp::bench::Fmt("utime+stime %.0f ms", statMs), "< 1 ms", cpuMs < 1.0 ? "ok" : "SHORT");
  mp::bench::Report("wake-ups during 10 s idle", std::to_string(wakeups) + " voluntary",
                    std::to_string(involuntary) + " involuntary", "<= 10 (1/s)",
                    wakeups <= 10 ? "ok" : "SHORT");
  return 0;
}
