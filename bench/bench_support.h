// What the benchmarks share: the real door started on a socketpair in a data directory of its
// own, reading what the caller gets, clocks, the process figures /proc keeps, and one report line
// per figure (name, measured, reference, goal, verdict) for scripts/bench to lay out as a table.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace mp::bench {

inline int64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The door measured: the one built beside the benchmarks, or MOONPURSE_BENCH_BINARY (to compare
// two builds of it).
inline std::string DoorBinary() {
  const char* other = std::getenv("MOONPURSE_BENCH_BINARY");
  return other && *other ? other : MOONPURSE_BINARY;
}

// A temporary directory holding a hard link to the door (the door's data live beside it) and the
// word lists. It is made in /tmp, or in MOONPURSE_BENCH_DATA: the door's saves cost what the
// file system there makes an fsync, a rename and a new file cost, so a sysop can measure on the
// disk the door's data will live on.
class BenchDir {
 public:
  BenchDir() {
    const char* where = std::getenv("MOONPURSE_BENCH_DATA");
    std::string tmpl = std::string(where && *where ? where : "/tmp") + "/moonpurse-bench-XXXXXX";
    path_ = std::string(mkdtemp(tmpl.data())) + "/";
    if (::link(DoorBinary().c_str(), binary().c_str()) != 0) Copy(DoorBinary(), binary(), true);
    for (const char* list : {"WORDS1.LST", "WORDS2.LST", "WORDS3.LST"})
      Copy(std::string(MOONPURSE_BUILD_DIR) + "/" + list, path_ + list, false);
  }
  ~BenchDir() {
    int r = std::system(("rm -rf '" + path_ + "'").c_str());
    (void)r;
  }
  const std::string& path() const { return path_; }
  std::string binary() const { return path_ + "moonpurse"; }

 private:
  static void Copy(const std::string& from, const std::string& to, bool executable) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    out.close();
    if (executable) ::chmod(to.c_str(), 0755);
  }
  std::string path_;
};

// What the scripted callers wait for: the door's prompts and texts, as the caller receives them.
inline const std::string kNotice = "Press [Q] to Quit, or [ENTER] to Play...";
inline const std::string kNamePrompt = "ENTER YOUR NAME OR HANDLE:  ";
inline const std::string kField = "\x1b[47m _ ";  // an input field, drawn after its prompt
inline const std::string kMenu = "Enter the number of your choice:";
inline const std::string kCommand = "ENTER YOUR COMMAND : ";
inline const std::string kBet = "ENTER A NEW BET (0 -";
inline const std::string kGoodbye = "Now returning to ";

extern "C" char** environ;

// Every child of the benchmarks starts the same way: posix_spawn, which shares the launcher's
// memory until exec instead of copying its page tables, so a child's CPU is its own whatever the
// size of the benchmark that starts it. stdin, stdout and stderr are /dev/null unless `out` is
// given (then stdout); `line` becomes fd 3; cpu >= 0 pins the child to that CPU.
struct SpawnOptions {
  std::string cwd;
  int line = -1;
  int out = -1;
  int cpu = -1;
  bool newSession = false;
  std::vector<std::string> env = {};  // added to (or replacing) this process's environment
};
inline pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const SpawnOptions& o) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDWR, 0);
  if (o.out >= 0)
    posix_spawn_file_actions_adddup2(&fa, o.out, 1);
  else
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_RDWR, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_RDWR, 0);
  if (o.line >= 0) posix_spawn_file_actions_adddup2(&fa, o.line, 3);
  if (!o.cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, o.cwd.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  if (o.newSession) posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    bool replaced = false;
    for (const std::string& mine : o.env)
      if (kv.substr(0, kv.find('=') + 1) == mine.substr(0, mine.find('=') + 1)) replaced = true;
    if (!replaced) envText.push_back(kv);
  }
  for (const std::string& mine : o.env) envText.push_back(mine);
  std::vector<char*> envp, argv;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argText = {program};
  argText.insert(argText.end(), args.begin(), args.end());
  for (std::string& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The child inherits the launcher's CPU set at spawn; the launcher's own is put back after.
  cpu_set_t before;
  sched_getaffinity(0, sizeof before, &before);
  if (o.cpu >= 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(o.cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &fa, &attr, argv.data(), envp.data()) != 0) pid = -1;
  if (o.cpu >= 0) sched_setaffinity(0, sizeof before, &before);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// One door process with the caller's line on a socketpair (fd 3 in the door).
struct Door {
  pid_t pid = -1;
  int fd = -1;
  std::string received;

  // `binary` starts another program the same way (the ideal door); cpu >= 0 pins it to that CPU;
  // telnet: the door speaks telnet on the line (--telnet).
  void Start(const BenchDir& dir, const std::vector<std::string>& extraEnv = {}, const std::string& binary = "",
             int cpu = -1, bool telnet = false) {
    int sv[2];
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv);
    std::string bin = binary.empty() ? dir.binary() : binary;
    std::vector<std::string> args = {"--line", "fd:3"};
    if (telnet) args.push_back("--telnet");
    args.push_back("1");
    pid = Spawn(bin, args, {.cwd = dir.path(), .line = sv[1], .out = -1, .cpu = cpu, .newSession = true, .env = extraEnv});
    ::close(sv[1]);
    fd = sv[0];
  }
  // Reads until needle has arrived after byte `from`; false after timeoutMs or at end of line.
  bool WaitFor(const std::string& needle, size_t from = 0, int timeoutMs = 10000) {
    int64_t end = NowNs() + int64_t{timeoutMs} * 1000000;
    while (received.find(needle, from) == std::string::npos) {
      int64_t left = (end - NowNs()) / 1000000;
      if (left <= 0 || !ReadSome(static_cast<int>(left))) return false;
    }
    return true;
  }
  // Waits for bytes and appends what has arrived; false at end of line or time-out.
  bool ReadSome(int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    char buf[65536];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    received.append(buf, static_cast<size_t>(n));
    return true;
  }
  void Send(const std::string& bytes) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    (void)n;
  }
  // Waits for the prompt (and its input field) after `from`, then types.
  bool Step(const std::string& prompt, const std::string& keys, bool field = true) {
    size_t from = mark;
    if (!WaitFor(prompt, from)) return false;
    if (field && !WaitFor("\x1b[47m _ ", received.find(prompt, from))) return false;
    mark = received.size();
    Send(keys);
    return true;
  }
  bool ToMenu(const std::string& name) {
    return Step(kNotice, "\r", false) && Step(kNamePrompt, name + "\r");
  }
  int Wait() {
    if (fd >= 0) {
      while (ReadSome(2000)) {
      }
      ::close(fd);
      fd = -1;
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  size_t mark = 0;
};

// CPU time of a process in ns (/proc/PID/schedstat, exact), and in clock ticks' ms (utime+stime
// of /proc/PID/stat).
inline int64_t CpuNs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  int64_t ns = -1;
  in >> ns;
  return ns;
}
inline double StatCpuMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = all.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
// A line of /proc/PID/status as a number ("VmHWM", "voluntary_ctxt_switches", ...).
inline long StatusValue(pid_t pid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
  return -1;
}

// Every process's parent, as /proc tells it now.
inline std::map<pid_t, pid_t> ProcessParents() {
  std::map<pid_t, pid_t> parent;
  DIR* d = ::opendir("/proc");
  if (!d) return parent;
  while (dirent* e = ::readdir(d)) {
    pid_t pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    std::ifstream in(std::string("/proc/") + e->d_name + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = all.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(all.substr(close + 2));
    std::string state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    parent[pid] = ppid;
  }
  ::closedir(d);
  return parent;
}
// A process's proportional set size in kB; -1 when it cannot be read.
inline long PssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Pss:", 0) == 0) return std::strtol(line.c_str() + 4, nullptr, 10);
  return -1;
}

inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// A figure over several paired runs: the median with the smallest and largest beside it.
struct Spread {
  double min = 0, median = 0, max = 0;
};
inline Spread SpreadOf(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}
inline std::string SpreadText(const char* format, const Spread& s) {
  char buf[160];
  std::string f = std::string(format) + " (" + format + " to " + format + ")";
  std::snprintf(buf, sizeof buf, f.c_str(), s.median, s.min, s.max);
  return buf;
}
// The number of paired runs each ratio is the median of.
constexpr int kPairedRuns = 5;

// One row of the report: what, the figure, the reference measured beside it, the goal, and
// whether the goal is met ("ok", "SHORT" or "-" for a figure without a goal).
inline void Report(const std::string& what, const std::string& measured, const std::string& reference,
                   const std::string& goal, const char* verdict) {
  std::printf("%s\t%s\t%s\t%s\t%s\n", what.c_str(), measured.c_str(), reference.c_str(), goal.c_str(), verdict);
  std::fflush(stdout);
}

inline std::string Fmt(const char* format, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// CPU (user and system) of an rusage, in ms.
inline double RusageMs(const rusage& r) {
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

// The door's telnet listener on a port the kernel picks, in `cwd`.
struct Listener {
  pid_t pid = -1;
  int port = 0;
};

// `how` is the listener's option (--listen or --listen-web); `extra` more options after the limits.
inline Listener StartListenerWith(const std::string& binary, const std::string& cwd, const std::string& how,
                                  int maxCallers, const std::vector<std::string>& extra = {}) {
  Listener l;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return l;
  std::string limit = std::to_string(maxCallers);
  std::fflush(stdout);
  // The scripted callers are no terminals: the door is told their profile rather than asking.
  std::vector<std::string> args = {how, "127.0.0.1:0", "--max-callers", limit, "--max-per-address", limit};
  if (how == "--listen") args.insert(args.end(), {"--terminal", "bbs"});
  args.insert(args.end(), extra.begin(), extra.end());
  l.pid = Spawn(binary, args, {.cwd = cwd, .line = -1, .out = out[1], .cpu = -1, .newSession = false, .env = {}});
  ::close(out[1]);
  std::string said;
  const std::string marker = "listening on 127.0.0.1:";
  char buf[256];
  while (said.find(" callers") == std::string::npos) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 15000) <= 0) break;
    ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    said.append(buf, static_cast<size_t>(n));
  }
  ::close(out[0]);
  size_t at = said.find(marker);
  if (at != std::string::npos) l.port = std::atoi(said.c_str() + at + marker.size());
  return l;
}
inline Listener StartListener(const std::string& binary, const std::string& cwd, int maxCallers) {
  return StartListenerWith(binary, cwd, "--listen", maxCallers);
}

// Stops the listener; returns the CPU it and every visit it reaped used, in ms.
inline double StopListener(const Listener& l) {
  rusage before{}, after{};
  getrusage(RUSAGE_CHILDREN, &before);
  ::kill(l.pid, SIGTERM);
  ::waitpid(l.pid, nullptr, 0);
  getrusage(RUSAGE_CHILDREN, &after);
  return RusageMs(after) - RusageMs(before);
}

}  // namespace mp::bench
