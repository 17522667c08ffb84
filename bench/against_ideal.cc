// The door set against the floor: ideal_door.c, a static program that writes a 1.5 KB screen and
// answers each key with one read and one write. Both are measured in this run, interleaved, and
// every figure is printed as a ratio against the ideal door: system calls per key at three
// prompts (counted by strace), key-to-answer pinned to one CPU and unpinned, CPU per orderly and
// per hang-up visit (a process spawned per visit; the hang-up also against the ideal door making
// the durable writes of such a visit), and CPU and PSS per visit with 50 and 500
// callers at once through the listener (each caller a new name, its password chosen and hashed,
// the ideal door's callers typing as many keys).
//
//   bench_against_ideal [--only syscalls|latency|visits|listener] [--callers N]
//   bench_against_ideal --only callgrind OUT
// MOONPURSE_BENCH_DEBUG=1 shows the last bytes of each listener visit that did not go as scripted.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench_support.h"

namespace {

using mp::bench::Door;
using mp::bench::Fmt;
using mp::bench::Listener;
using mp::bench::NowNs;
using mp::bench::Percentile;
using mp::bench::Report;
using mp::bench::RusageMs;
using mp::bench::StartListener;
using mp::bench::StartListenerWith;
using mp::bench::StopListener;

using mp::bench::kBet;
using mp::bench::kCommand;
using mp::bench::kMenu;
using mp::bench::kNamePrompt;
using mp::bench::kNotice;
constexpr size_t kIdealScreen = 1536, kIdealEcho = 131;

std::string Ideal() { return IDEAL_DOOR_BINARY; }

const char* Verdict(bool met) { return met ? "ok" : "SHORT"; }

// One CPU for the pinned runs: the last this process may use.
int PinCpu() {
  cpu_set_t set;
  CPU_ZERO(&set);
  sched_getaffinity(0, sizeof set, &set);
  for (int c = CPU_SETSIZE - 1; c >= 0; --c)
    if (CPU_ISSET(c, &set)) return c;
  return 0;
}

// Counts the system calls the process makes while `drive` runs: strace attaches, counts and
// detaches. -1 when strace could not attach.
long CountSyscalls(pid_t pid, const std::function<bool()>& drive) {
  char out[] = "/tmp/moonpurse-strace-XXXXXX";
  int ofd = ::mkstemp(out);
  if (ofd < 0) return -1;
  ::close(ofd);
  std::string pidText = std::to_string(pid);
  pid_t tracer = ::fork();
  if (tracer == 0) {
    int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    ::execlp("strace", "strace", "-c", "-f", "-q", "-o", out, "-p", pidText.c_str(),
             static_cast<char*>(nullptr));
    _exit(127);
  }
  int64_t end = NowNs() + 5000000000LL;
  while (mp::bench::StatusValue(pid, "TracerPid") <= 0 && NowNs() < end) ::usleep(1000);
  ::usleep(100000);  // strace has set its options and resumed the blocked poll
  bool ok = drive();
  ::usleep(100000);  // the last answer's calls are done and the process waits again
  ::kill(tracer, SIGINT);
  ::waitpid(tracer, nullptr, 0);
  long calls = -1;
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    std::string word;
    while (words >> word) w.push_back(word);
    if (w.size() >= 5 && w.back() == "total") calls = std::stol(w[3]);
  }
  ::unlink(out);
  return ok ? calls : -1;
}

// Sends one key and waits until the answer that ends with `tail` has arrived after it.
bool Key(Door& d, const std::string& key, const std::string& tail) {
  size_t from = d.received.size();
  d.Send(key);
  return d.WaitFor(tail, from);
}
// The ideal door's answer: kIdealEcho bytes after the key.
bool IdealKey(Door& d) {
  size_t want = d.received.size() + kIdealEcho;
  d.Send("k");
  while (d.received.size() < want)
    if (!d.ReadSome(5000)) return false;
  return true;
}
bool IdealReady(Door& d, int timeoutMs = 5000) {
  while (d.received.size() < kIdealScreen)
    if (!d.ReadSome(timeoutMs)) return false;
  return true;
}

// A prompt the keys are typed at, and the keys: each with the tail of its answer.
struct Prompt {
  const char* name;
  std::function<bool(Door&)> reach;
  std::vector<std::pair<std::string, std::string>> keys;
};

bool ToNameField(Door& d) {
  return d.Step(kNotice, "\r", false) && d.WaitFor(kNamePrompt) &&
         d.WaitFor(mp::bench::kField, d.received.find(kNamePrompt));
}
bool ToMenu(Door& d) { return d.ToMenu("BENCH") && d.Step(kMenu, "", true); }
bool ToBet(Door& d) {
  return d.ToMenu("BENCH") && d.Step(kMenu, "2") && d.Step(kCommand, "B") && d.Step(kBet, "");
}

void SyscallRows() {
  const std::vector<Prompt> prompts = {
      {"the menu (a wrong key: bell, prompt again)", ToMenu, {{"9", " _ \x1b[2;40H"}}},
      {"the name field (a letter, a backspace)",
       ToNameField,
       {{"a", std::string("A \0", 3)}, {"\b", "_ \x1b[12;30H"}}},
      {"a bet (a digit, a backspace)",
       ToBet,
       {{"1", std::string("1 \0", 3)}, {"\b", "_ \x1b[2;33H"}}},
  };
  constexpr int kKeys = 200;
  mp::bench::BenchDir dir;
  for (const Prompt& p : prompts) {
    Door door, ideal;
    door.Start(dir);
    ideal.Start(dir, {}, Ideal());
    if (!p.reach(door) || !IdealReady(ideal)) {
      Report(std::string("system calls per key at ") + p.name, "not reached", "", "<= 3", "SHORT");
      continue;
    }
    long d = CountSyscalls(door.pid, [&] {
      for (int i = 0; i < kKeys; ++i) {
        const auto& k = p.keys[static_cast<size_t>(i) % p.keys.size()];
        if (!Key(door, k.first, k.second)) return false;
      }
      return true;
    });
    long id = CountSyscalls(ideal.pid, [&] {
      for (int i = 0; i < kKeys; ++i)
        if (!IdealKey(ideal)) return false;
      return true;
    });
    ::kill(door.pid, SIGKILL);
    door.Wait();
    ideal.Wait();
    double dk = static_cast<double>(d) / kKeys, ik = static_cast<double>(id) / kKeys;
    Report(std::string("system calls per key at ") + p.name,
           d < 0 ? "strace failed" : Fmt("%.2f", dk) + Fmt(" (%.2fx)", dk / ik),
           Fmt("ideal door %.2f", ik), "<= 3 (1.5x)", d < 0 ? "SHORT" : Verdict(dk <= 3.0));
  }
}

// Key-to-answer at the name field, the door and the ideal door taking turns key by key.
void LatencyRows(bool pinned) {
  constexpr int kSamples = 2000;
  int cpu = pinned ? PinCpu() : -1;
  cpu_set_t all;
  sched_getaffinity(0, sizeof all, &all);
  if (pinned) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  mp::bench::BenchDir dir;
  Door door, ideal;
  door.Start(dir, {}, "", cpu);
  ideal.Start(dir, {}, Ideal(), cpu);
  std::vector<double> d, id;
  bool ok = ToNameField(door) && IdealReady(ideal);
  for (int i = 0; ok && i < kSamples + 50; ++i) {
    int64_t start = NowNs();
    ok = Key(door, "a", std::string("A \0", 3));
    double us = static_cast<double>(NowNs() - start) / 1000.0;
    ok = ok && Key(door, "\b", "_ \x1b[12;30H");  // the slot back, so the field never fills
    start = NowNs();
    ok = ok && IdealKey(ideal);
    double ius = static_cast<double>(NowNs() - start) / 1000.0;
    if (i >= 50) {
      d.push_back(us);
      id.push_back(ius);
    }
  }
  ::kill(door.pid, SIGKILL);
  door.Wait();
  ideal.Wait();
  sched_setaffinity(0, sizeof all, &all);
  std::string how = pinned ? "pinned to one CPU" : "unpinned";
  if (!ok) {
    Report("key-to-answer, " + how, "the visit failed", "", "-", "SHORT");
    return;
  }
  for (double p : {50.0, 99.0}) {
    double a = Percentile(d, p), b = Percentile(id, p);
    bool goal = pinned && p == 50.0;
    Report(Fmt("key-to-answer p%.0f, ", p) + how, Fmt("%.1f us", a) + Fmt(" (%.2fx)", a / b),
           Fmt("ideal door %.1f us", b), goal ? "<= 1.3x" : "-",
           goal ? Verdict(a / b <= 1.3) : "-");
  }
}

// Ends the process (the caller gone: its line closed) and returns its CPU in ms.
double Reap(Door& d) {
  if (d.fd >= 0) ::close(d.fd);
  d.fd = -1;
  rusage ru{};
  int st = 0;
  if (::wait4(d.pid, &st, 0, &ru) != d.pid || !WIFEXITED(st)) return -1;
  return RusageMs(ru);
}

// The door's visit: ENTER at the notice, a name typed key by key, then "7" at the menu (orderly)
// or the line closed there (a hang-up). `keys` counts what was typed.
double DoorVisit(const mp::bench::BenchDir& dir, bool hangUp, int& keys) {
  Door d;
  d.Start(dir);
  keys = 0;
  if (!ToNameField(d)) return -1;
  keys = 1;
  for (char c : std::string("BENCH")) {
    if (!Key(d, std::string(1, c), std::string({c, ' ', '\0'}))) return -1;
    ++keys;
  }
  d.mark = d.received.size();
  d.Send("\r");
  ++keys;
  if (!d.Step(kMenu, "", true)) return -1;
  if (!hangUp) {
    d.Send("7");
    ++keys;
    if (!d.WaitFor(mp::bench::kGoodbye)) return -1;
    while (d.ReadSome(2000)) {
    }
  }
  return Reap(d);
}
// The ideal door's visit of as many keys; `durable`: it also makes the writes no door that keeps
// its promises can leave out (ideal_door.c).
double IdealVisit(const mp::bench::BenchDir& dir, int keys, bool durable = false) {
  Door d;
  d.Start(dir, durable ? std::vector<std::string>{"IDEAL_DOOR_DURABLE=1"} : std::vector<std::string>{},
          Ideal());
  if (!IdealReady(d)) return -1;
  for (int k = 0; k < keys; ++k)
    if (!IdealKey(d)) return -1;
  return Reap(d);
}

// Each of kPairedRuns runs takes turns between the door and the ideal door visit by visit and gives
// one ratio of medians; the row shows the median ratio with the smallest and largest.
void VisitRows() {
  constexpr int kVisits = 16;
  mp::bench::BenchDir dir;
  std::vector<double> orderlyRatio, hangupRatio, orderlyMs, hangupMs, idealOrderlyMs, idealHangupMs;
  std::vector<double> durableRatio, idealDurableMs;
  size_t failed = 0;
  for (int run = 0; run < mp::bench::kPairedRuns; ++run) {
    std::vector<double> orderly, hangup, idealOrderly, idealHangup, idealDurable;
    for (int i = 0; i < kVisits + 3; ++i) {
      int keys = 0;
      double o = DoorVisit(dir, false, keys);
      double io = IdealVisit(dir, keys);
      double h = DoorVisit(dir, true, keys);
      double ih = IdealVisit(dir, keys);
      double id = IdealVisit(dir, keys, true);
      if (i < 3) continue;  // the page cache warms
      if (o >= 0) orderly.push_back(o);
      if (h >= 0) hangup.push_back(h);
      if (io >= 0) idealOrderly.push_back(io);
      if (ih >= 0) idealHangup.push_back(ih);
      if (id >= 0) idealDurable.push_back(id);
      failed += (o < 0) + (h < 0);
    }
    double o = Percentile(orderly, 50), io = Percentile(idealOrderly, 50);
    double h = Percentile(hangup, 50), ih = Percentile(idealHangup, 50);
    double id = Percentile(idealDurable, 50);
    orderlyRatio.push_back(o / io);
    hangupRatio.push_back(h / ih);
    durableRatio.push_back(h / id);
    idealDurableMs.push_back(id);
    orderlyMs.push_back(o);
    hangupMs.push_back(h);
    idealOrderlyMs.push_back(io);
    idealHangupMs.push_back(ih);
  }
  using mp::bench::SpreadOf;
  using mp::bench::SpreadText;
  std::string runs =
      std::to_string(mp::bench::kPairedRuns) + " paired runs of " + std::to_string(kVisits);
  Report("CPU per orderly visit (spawned, median of " + runs + ")",
         SpreadText("%.3f", SpreadOf(orderlyMs)) + " ms, " +
             SpreadText("%.2fx", SpreadOf(orderlyRatio)),
         "ideal door " + SpreadText("%.3f", SpreadOf(idealOrderlyMs)) + " ms", "-", "-");
  mp::bench::Spread hr = SpreadOf(hangupRatio);
  Report("CPU per hang-up visit (spawned, median of " + runs + ")",
         SpreadText("%.3f", SpreadOf(hangupMs)) + " ms, " + SpreadText("%.2fx", hr),
         "ideal door " + SpreadText("%.3f", SpreadOf(idealHangupMs)) + " ms", "<= 1.2x",
         Verdict(failed == 0 && hr.median <= 1.2));
  // The same visits against the floor of a door that records the visit and logs it durably: what
  // of the gap above is the door's own, and what any door keeping those promises pays.
  Report("CPU per hang-up visit against an ideal door making the same durable writes",
         SpreadText("%.2fx", SpreadOf(durableRatio)),
         "ideal door with the writes " + SpreadText("%.3f", SpreadOf(idealDurableMs)) + " ms", "-", "-");
}

// --- through the listener ---------------------------------------------------------------------

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> out;
  for (auto [pid, ppid] : mp::bench::ProcessParents())
    if (ppid == parent) out.push_back(pid);
  return out;
}
using mp::bench::PssKb;

// One caller on loopback TCP, with the Door's reading and waiting.
bool Connect(Door& d, int port) {
  d.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(d.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
  int one = 1;
  setsockopt(d.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return true;
}

struct Gate {
  std::mutex m;
  std::condition_variable cv;
  int arrived = 0;
  bool open = false;
  void Arrive() {
    std::lock_guard<std::mutex> lock(m);
    ++arrived;
    cv.notify_all();
  }
  void WaitOpen() {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return open; });
  }
};

// What a caller through the door's listener types: ENTER at the notice, a name new to the
// directory (one of its own: the door keeps one visit per name at a time), the password it
// chooses for it and the same again, each ended by ENTER, and "7" at the menu to leave.
constexpr int kNameLength = 5;
constexpr std::string_view kPassword = "secret";
const std::vector<std::string> kPasswordPrompts = {"CHOOSE A PASSWORD:  ", "TYPE IT AGAIN:  "};
// The listener registers that many new names an hour from one address: every visit's is new.
const std::vector<std::string> kNewNames = {"--new-names-per-hour", "10000"};

// A name no visit of this run has played yet, always kNameLength letters: "B" and a count in
// base 26.
std::string FreshName() {
  static std::atomic<int> played{0};
  std::string name = "B";
  for (int n = played++, i = 1; i < kNameLength; ++i, n /= 26)
    name += static_cast<char>('A' + n % 26);
  return name;
}

// The door's visit up to its menu, every key waited for its echo (a password's is "*"); `keys`
// counts the keys typed.
bool DoorToMenu(Door& d, int firstWaitMs, int& keys) {
  if (!d.WaitFor(kNotice, 0, firstWaitMs) || !d.Step(kNotice, "\r", false)) return false;
  ++keys;
  if (!d.WaitFor(kNamePrompt) || !d.WaitFor(mp::bench::kField, d.received.find(kNamePrompt)))
    return false;
  for (char ch : FreshName()) {
    if (!Key(d, std::string(1, ch), std::string({ch, ' ', '\0'}))) return false;
    ++keys;
  }
  size_t from = d.received.size();
  d.Send("\r");
  ++keys;
  // Each password field is drawn (and the keys sent before it dropped) after its prompt. The first
  // waits may be long: every caller's password is hashed at about the same time.
  for (const std::string& prompt : kPasswordPrompts) {
    if (!d.WaitFor(prompt, from, firstWaitMs) ||
        !d.WaitFor(mp::bench::kField, d.received.find(prompt, from)))
      return false;
    for (char ch : kPassword) {
      if (!Key(d, std::string(1, ch), std::string("* \0", 3))) return false;
      ++keys;
    }
    from = d.received.size();
    d.Send("\r");
    ++keys;
  }
  return d.WaitFor(kMenu, from, firstWaitMs) &&
         d.WaitFor(mp::bench::kField, d.received.find(kMenu, from));
}

// `callers` visits at once through a listener: all reach the menu (the ideal door: as many keys
// answered as the door's visit typed to reach it, `idealKeys`), the PSS of every visit process is
// read, then each ends its visit with one key more.
struct ListenerRun {
  double cpuMsPerVisit = -1;
  double pssKbPerVisit = -1;
  int ok = 0;
  int keysToMenu = 0;  // the door's: what one visit typed up to the menu
};
ListenerRun RunListener(const std::string& binary, const mp::bench::BenchDir& dir, int callers,
                        bool ideal, int idealKeys = 0) {
  ListenerRun r;
  Listener l = ideal ? StartListener(binary, dir.path(), callers + 16)
                     : StartListenerWith(binary, dir.path(), "--listen", callers + 16, kNewNames);
  if (l.port == 0) return r;
  Gate gate;
  std::atomic<int> ok{0}, keysToMenu{0};
  std::vector<std::thread> threads;
  for (int c = 0; c < callers; ++c)
    threads.emplace_back([&] {
      // A caller beyond the listener's backlog is let in only at a retry of its connection, seconds
      // later: the first wait is long.
      constexpr int kFirstWaitMs = 60000;
      Door d;
      bool fine = Connect(d, l.port);
      if (ideal) {
        fine = fine && IdealReady(d, kFirstWaitMs);
        for (int k = 0; fine && k < idealKeys; ++k) fine = IdealKey(d);
      } else {
        int keys = 0;
        fine = fine && DoorToMenu(d, kFirstWaitMs, keys);
        if (fine) keysToMenu = keys;
      }
      gate.Arrive();
      gate.WaitOpen();
      if (ideal) {
        fine = fine && IdealKey(d);
      } else if (fine) {
        d.Send("7");  // every visit saves the score file, one after the other under its lock
        fine = d.WaitFor(mp::bench::kGoodbye, 0, kFirstWaitMs);
      }
      while (fine && d.ReadSome(5000)) {
      }
      ::close(d.fd);
      if (fine) ++ok;
      if (!fine && std::getenv("MOONPURSE_BENCH_DEBUG")) {
        std::string tail = d.received.substr(d.received.size() > 120 ? d.received.size() - 120 : 0);
        std::fprintf(stderr, "a visit failed after %zu bytes: ...%s\n", d.received.size(),
                     tail.c_str());
      }
    });
  {
    std::unique_lock<std::mutex> lock(gate.m);
    gate.cv.wait(lock, [&] { return gate.arrived == callers; });
  }
  long pss = 0;
  int counted = 0;
  for (pid_t pid : ChildrenOf(l.pid)) {
    long kb = PssKb(pid);
    if (kb > 0) {
      pss += kb;
      ++counted;
    }
  }
  {
    std::lock_guard<std::mutex> lock(gate.m);
    gate.open = true;
    gate.cv.notify_all();
  }
  for (std::thread& t : threads) t.join();
  ::usleep(200000);  // the last visits are reaped
  r.cpuMsPerVisit = StopListener(l) / callers;
  r.pssKbPerVisit = counted ? static_cast<double>(pss) / counted : -1;
  r.ok = ok;
  r.keysToMenu = keysToMenu;
  return r;
}

// The door's run first: the ideal door's visits are sent as many keys as the door's typed.
void ListenerRows(const std::vector<int>& counts) {
  mp::bench::BenchDir dir;
  for (int callers : counts) {
    ListenerRun d = RunListener(dir.binary(), dir, callers, false);
    ListenerRun i = RunListener(Ideal(), dir, callers, true, d.keysToMenu);
    std::string n = std::to_string(callers);
    bool all = d.ok == callers && i.ok == callers;
    std::string visits =
        std::to_string(d.ok) + "/" + n + " visits of " + std::to_string(d.keysToMenu + 1) + " keys";
    if (i.ok != callers) visits += " (ideal door " + std::to_string(i.ok) + "/" + n + ")";
    Report("CPU per visit, " + n + " callers through the listener",
           Fmt("%.3f ms", d.cpuMsPerVisit) + Fmt(" (%.2fx)", d.cpuMsPerVisit / i.cpuMsPerVisit),
           Fmt("ideal door %.3f ms", i.cpuMsPerVisit) + ", " + visits, "-", all ? "-" : "SHORT");
    Report("PSS per visit process, " + n + " callers through the listener",
           Fmt("%.0f kB", d.pssKbPerVisit) + Fmt(" (%.2fx)", d.pssKbPerVisit / i.pssKbPerVisit),
           Fmt("ideal door %.0f kB", i.pssKbPerVisit), "-", "-");
  }
}

// One orderly visit with a bet of 10 and three Lucky Dice rolls, the door run under callgrind (its instruction
// counts written to `out`, for scripts/bench to split by unit).
int CallgrindVisit(const std::string& out) {
  mp::bench::BenchDir dir;
  std::string wrapper = dir.path() + "callgrind.sh";
  {
    std::ofstream w(wrapper);
    w << "#!/bin/sh\nexec valgrind -q --tool=callgrind --callgrind-out-file='" << out << "' '"
      << dir.binary() << "' \"$@\"\n";
  }
  ::chmod(wrapper.c_str(), 0755);
  Door d;
  d.Start(dir, {}, wrapper);
  bool ok = ToNameField(d);
  d.mark = d.received.size();
  if (ok) d.Send("BENCH\r");
  ok = ok && d.Step(kMenu, "2") && d.Step(kCommand, "B") && d.Step(kBet, "10\r") &&
       d.Step(kCommand, "\r") && d.Step(kCommand, "\r") && d.Step(kCommand, "\r") &&
       d.Step(kCommand, "*") && d.Step(kMenu, "7");
  ok = ok && d.WaitFor(mp::bench::kGoodbye, 0, 30000);
  if (!ok) {
    std::fprintf(stderr, "the visit under callgrind did not go as scripted:\n");
    std::fwrite(d.received.data(), 1, d.received.size(), stderr);
  }
  return ok && d.Wait() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string only;
  std::vector<int> callers = {50, 500};
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
    if (std::strcmp(argv[i], "--callers") == 0) callers = {std::max(1, std::atoi(argv[i + 1]))};
  }
  ::signal(SIGPIPE, SIG_IGN);
  if (only == "callgrind") return argc > 3 ? CallgrindVisit(argv[3]) : 2;
  if (only.empty() || only == "syscalls") SyscallRows();
  if (only.empty() || only == "latency") {
    LatencyRows(true);
    LatencyRows(false);
  }
  if (only.empty() || only == "visits") VisitRows();
  if (only.empty() || only == "listener") ListenerRows(callers);
  return 0;
}
