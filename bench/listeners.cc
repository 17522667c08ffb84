// The listeners at scale, each figure beside its goal: a burst of 1000 callers through --listen
// and --listen-web (every one served or told busy), the quit key's answer when 200 callers quit at
// once against a key that saves nothing sent by the same callers at once, and a web visit's CPU
// and PSS against a telnet visit's at 50 and 200 callers. Every caller is driven from one poll
// loop, so a thousand of them cost the benchmark one thread.
//
//   bench_listeners [--only admission|saves|web]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <sodium.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <map>

#include "bank/players_file.h"
#include "bench_support.h"

namespace {

using mp::bench::Fmt;
using mp::bench::NowNs;
using mp::bench::Percentile;
using mp::bench::Report;

using mp::bench::kField;
using mp::bench::kGoodbye;
using mp::bench::kMenu;
using mp::bench::kNamePrompt;
using mp::bench::kNotice;
const std::string kBusy = "all nodes busy";

// Every scripted caller is a new player from one address.
const std::vector<std::string> kManyNewNames = {"--new-names-per-hour", "10000"};

const char* Verdict(bool met) { return met ? "ok" : "SHORT"; }

// One step of a scripted caller: wait until `after` has arrived (and `then`, after it), then
// type `keys`. The time the step's wait ended is kept.
struct Step {
  std::string after;
  std::string then;
  std::string keys;
};

// One caller on loopback TCP; over the web, its keys go out as masked frames and what the door
// sends is taken out of its frames.
struct Caller {
  int fd = -1;
  bool web = false;
  bool upgraded = false;
  bool ended = false;
  std::string raw, got;
  size_t mark = 0, step = 0;
  std::vector<int64_t> stepNs;  // when each step's wait ended
  int64_t sentNs = 0;
};

int ConnectNonBlocking(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);  // EINPROGRESS: poll says when
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

std::string MaskedFrame(const std::string& payload) {
  std::string f = "\x82";
  f += static_cast<char>(0x80 | payload.size());  // keys are short
  const char mask[4] = {0x11, 0x22, 0x33, 0x44};
  f.append(mask, 4);
  for (size_t i = 0; i < payload.size(); ++i) f += static_cast<char>(payload[i] ^ mask[i % 4]);
  return f;
}

void Send(Caller& c, const std::string& keys) {
  std::string bytes = c.web ? MaskedFrame(keys) : keys;
  ssize_t n = ::send(c.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  (void)n;
}

// Moves the door's frames (unmasked, from the server) out of raw into got.
void Unframe(Caller& c) {
  if (!c.upgraded) {
    size_t end = c.raw.find("\r\n\r\n");
    if (end == std::string::npos) return;
    c.got += c.raw.substr(0, end + 4);  // the head, so a 503 page shows as what it is
    c.raw.erase(0, end + 4);
    c.upgraded = true;
  }
  for (;;) {
    if (c.raw.size() < 2) return;
    auto b = [&](size_t i) { return static_cast<uint8_t>(c.raw[i]); };
    uint64_t len = b(1) & 0x7f;
    size_t head = 2;
    if (len == 126) {
      if (c.raw.size() < 4) return;
      len = uint64_t{b(2)} << 8 | b(3);
      head = 4;
    } else if (len == 127) {
      if (c.raw.size() < 10) return;
      len = 0;
      for (size_t i = 2; i < 10; ++i) len = len << 8 | b(i);
      head = 10;
    }
    if (c.raw.size() < head + len) return;
    uint8_t opcode = b(0) & 0x0f;
    if (opcode <= 2) c.got += c.raw.substr(head, len);
    c.raw.erase(0, head + len);
  }
}

bool StepDone(const Caller& c, const Step& s) {
  size_t at = c.got.find(s.after, c.mark);
  if (at == std::string::npos) return false;
  return s.then.empty() || c.got.find(s.then, at) != std::string::npos;
}

// Drives every caller through `script` until each has ended its script (or its line), or
// `timeoutMs` has passed. A caller whose step cannot come (its line closed) is ended.
void Drive(std::vector<Caller>& callers, const std::vector<Step>& script, int timeoutMs) {
  int64_t end = NowNs() + int64_t{timeoutMs} * 1000000;
  std::vector<pollfd> fds;
  for (;;) {
    fds.clear();
    std::vector<size_t> who;
    for (size_t i = 0; i < callers.size(); ++i) {
      Caller& c = callers[i];
      if (c.ended || c.step >= script.size()) continue;
      fds.push_back({c.fd, POLLIN, 0});
      who.push_back(i);
    }
    if (fds.empty()) return;
    int64_t left = (end - NowNs()) / 1000000;
    if (left <= 0) return;
    if (::poll(fds.data(), fds.size(), static_cast<int>(std::min<int64_t>(left, 1000))) < 0) return;
    for (size_t k = 0; k < fds.size(); ++k) {
      if (!fds[k].revents) continue;
      Caller& c = callers[who[k]];
      char buf[65536];
      ssize_t n = ::read(c.fd, buf, sizeof buf);
      if (n <= 0) {
        if (n < 0 && errno == EAGAIN) continue;
        c.ended = true;
        continue;
      }
      if (c.web) {
        c.raw.append(buf, static_cast<size_t>(n));
        Unframe(c);
      } else {
        c.got.append(buf, static_cast<size_t>(n));
      }
      while (c.step < script.size() && StepDone(c, script[c.step])) {
        c.stepNs.push_back(NowNs());
        c.mark = c.got.size();
        if (!script[c.step].keys.empty()) Send(c, script[c.step].keys);
        ++c.step;
      }
    }
  }
}

// Connects `count` callers at once (a web caller sends its upgrade as soon as it is connected).
std::vector<Caller> Burst(int port, int count, bool web) {
  std::vector<Caller> callers(static_cast<size_t>(count));
  for (Caller& c : callers) {
    c.fd = ConnectNonBlocking(port);
    c.web = web;
  }
  if (web) {
    const std::string upgrade =
        "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    // Each sends once its connection is up; poll for writability says so.
    std::vector<bool> sent(callers.size(), false);
    int64_t end = NowNs() + 30000000000LL;
    size_t done = 0;
    while (done < callers.size() && NowNs() < end) {
      std::vector<pollfd> fds;
      std::vector<size_t> who;
      for (size_t i = 0; i < callers.size(); ++i)
        if (!sent[i]) {
          fds.push_back({callers[i].fd, POLLOUT, 0});
          who.push_back(i);
        }
      if (::poll(fds.data(), fds.size(), 1000) <= 0) continue;
      for (size_t k = 0; k < fds.size(); ++k)
        if (fds[k].revents) {
          ssize_t n = ::send(callers[who[k]].fd, upgrade.data(), upgrade.size(), MSG_NOSIGNAL);
          (void)n;
          sent[who[k]] = true;
          ++done;
        }
    }
  }
  return callers;
}

void CloseAll(std::vector<Caller>& callers) {
  for (Caller& c : callers)
    if (c.fd >= 0) ::close(c.fd);
}

// --- a burst of 1000 ----------------------------------------------------------------------------

void AdmissionRows() {
  constexpr int kCallers = 1000;
  mp::bench::BenchDir dir;
  for (bool web : {false, true}) {
    const char* how = web ? "--listen-web" : "--listen";
    std::vector<double> servedRuns;
    int worst = kCallers;
    int64_t slowestMs = 0;
    for (int run = 0; run < 3; ++run) {
      // Room for every caller: what is measured is admission, not the node limit.
      mp::bench::Listener l = mp::bench::StartListenerWith(dir.binary(), dir.path(), how, kCallers);
      if (l.port == 0) {
        Report(std::string("1000 callers at once through ") + how, "the listener did not start", "",
               "-", "SHORT");
        return;
      }
      int64_t start = NowNs();
      std::vector<Caller> callers = Burst(l.port, kCallers, web);
      // A caller is answered when it has the notice or the busy text (or the 503 page).
      int answered = 0;
      int64_t last = start;
      int64_t end = start + 20000000000LL;  // a caller left silent this long was dropped
      std::vector<bool> seen(callers.size(), false);
      while (NowNs() < end && answered < kCallers) {
        std::vector<pollfd> fds;
        std::vector<size_t> who;
        for (size_t i = 0; i < callers.size(); ++i)
          if (!seen[i] && !callers[i].ended) {
            fds.push_back({callers[i].fd, POLLIN, 0});
            who.push_back(i);
          }
        if (fds.empty()) break;
        if (::poll(fds.data(), fds.size(), 1000) <= 0) continue;
        for (size_t k = 0; k < fds.size(); ++k) {
          if (!fds[k].revents) continue;
          Caller& c = callers[who[k]];
          char buf[65536];
          ssize_t n = ::read(c.fd, buf, sizeof buf);
          if (n <= 0) {
            if (!(n < 0 && errno == EAGAIN)) c.ended = true;
            continue;
          }
          if (c.web) {
            c.raw.append(buf, static_cast<size_t>(n));
            Unframe(c);
          } else {
            c.got.append(buf, static_cast<size_t>(n));
          }
          if (c.got.find(kNotice) != std::string::npos || c.got.find(kBusy) != std::string::npos ||
              c.got.find(" 503 ") != std::string::npos) {
            seen[who[k]] = true;
            ++answered;
            last = NowNs();
          }
        }
      }
      CloseAll(callers);
      mp::bench::StopListener(l);
      servedRuns.push_back(answered);
      worst = std::min(worst, answered);
      slowestMs = std::max(slowestMs, (last - start) / 1000000);
    }
    mp::bench::Spread s = mp::bench::SpreadOf(servedRuns);
    Report(std::string("1000 callers at once through ") + how + ", served or told busy (3 runs)",
           Fmt("%.0f", s.median) + Fmt(" (%.0f to ", s.min) + Fmt("%.0f)", s.max),
           "last answer after " + std::to_string(slowestMs) + " ms", "1000 of 1000",
           Verdict(worst == kCallers));
  }
}

// --- 200 quits at once --------------------------------------------------------------------------

// Each caller types its name and then answers the password prompts of `password`, which end at
// the menu. How many reached it.
size_t ReachMenuAs(std::vector<Caller>& callers, const std::vector<std::string>& names,
                   const std::vector<Step>& password) {
  Drive(callers, {{kNotice, "", "\r"}, {kNamePrompt, kField, ""}}, 60000);
  for (size_t i = 0; i < callers.size() && i < names.size(); ++i) Send(callers[i], names[i] + "\r");
  for (Caller& c : callers) {
    c.step = 0;
    c.stepNs.clear();
  }
  Drive(callers, password, 60000);
  size_t atMenu = 0;
  for (Caller& c : callers) atMenu += c.step == password.size();
  return atMenu;
}

// Every caller a new player of its own (the save merges 200 names): the same script to the name
// field, then each types its own and chooses its password. How many reached the menu.
size_t ReachMenu(std::vector<Caller>& callers) {
  static int round = 0;  // a name new to the data directory in every round
  ++round;
  std::vector<std::string> names;
  for (size_t i = 0; i < callers.size(); ++i) {
    std::string name = "Q" + std::to_string(round) + "X";
    for (size_t n = i + 1; n > 0; n /= 26) name += static_cast<char>('A' + n % 26);
    names.push_back(name);
  }
  return ReachMenuAs(callers, names,
                     {{"CHOOSE A PASSWORD:  ", kField, "secret\r"},
                      {"TYPE IT AGAIN:  ", kField, "secret\r"},
                      {kMenu, kField, ""}});
}

// p99 of the time from a key sent by every caller at once to each one's answer.
double AllAtOnceP99Ms(std::vector<Caller>& callers, const std::string& key,
                      const std::string& answer) {
  std::vector<Step> script = {{answer, "", ""}};
  for (Caller& c : callers) {
    c.mark = c.got.size();
    c.step = 0;
    c.stepNs.clear();
  }
  int64_t start = NowNs();
  for (Caller& c : callers) Send(c, key);
  Drive(callers, script, 60000);
  std::vector<double> ms;
  for (Caller& c : callers)
    ms.push_back(c.stepNs.empty() ? 60000.0 : static_cast<double>(c.stepNs[0] - start) / 1e6);
  return Percentile(ms, 99);
}

void SaveRows() {
  constexpr int kCallers = 200;
  mp::bench::BenchDir dir;
  std::vector<double> quit, wrong, ratio;
  for (int run = 0; run < mp::bench::kPairedRuns; ++run) {
    mp::bench::Listener l = mp::bench::StartListenerWith(dir.binary(), dir.path(), "--listen",
                                                         kCallers + 16, kManyNewNames);
    std::vector<Caller> callers = Burst(l.port, kCallers, false);
    size_t atMenu = ReachMenu(callers);
    // A wrong key at the menu: the bell and the prompt again, nothing saved.
    double w = AllAtOnceP99Ms(callers, "9", kField);
    double q = AllAtOnceP99Ms(callers, "7", kGoodbye);
    CloseAll(callers);
    mp::bench::StopListener(l);
    if (atMenu != callers.size()) {
      Report("quit key's answer, 200 callers at once",
             std::to_string(atMenu) + " of 200 reached the menu", "", "-", "SHORT");
      return;
    }
    quit.push_back(q);
    wrong.push_back(w);
    ratio.push_back(q / w);
  }
  mp::bench::Spread r = mp::bench::SpreadOf(ratio);
  Report("quit key's answer p99, 200 callers quitting at once (5 paired runs)",
         mp::bench::SpreadText("%.1f", mp::bench::SpreadOf(quit)) + " ms, " +
             mp::bench::SpreadText("%.1fx", r),
         "a key that saves nothing " + mp::bench::SpreadText("%.1f", mp::bench::SpreadOf(wrong)) +
             " ms",
         "<= 5x", Verdict(r.median <= 5.0));
}

// --- a web visit against a telnet visit ---------------------------------------------------------

std::vector<pid_t> Descendants(pid_t root) {
  std::map<pid_t, pid_t> parent = mp::bench::ProcessParents();
  std::vector<pid_t> out;
  for (auto [pid, ppid] : parent) {
    for (pid_t p = ppid; p > 1; p = parent.count(p) ? parent[p] : 0)
      if (p == root) {
        out.push_back(pid);
        break;
      }
  }
  return out;
}
using mp::bench::PssKb;

// Players the data directory knows, "W1" to "Wcount", each with the password "secret" stored at
// the least cost libsodium allows: checking it costs microseconds, where a real password's
// memory-hard hash costs tens of milliseconds, the same for a web visit as for a telnet one, and
// would be most of either visit's CPU, hiding the difference these rows measure.
std::vector<std::string> KnownPlayers(const mp::bench::BenchDir& dir, int count) {
  char hash[crypto_pwhash_STRBYTES];
  if (sodium_init() < 0 || crypto_pwhash_str(hash, "secret", 6, crypto_pwhash_OPSLIMIT_MIN,
                                             crypto_pwhash_MEMLIMIT_MIN) != 0)
    return {};
  std::vector<std::string> names;
  mp::PlayerRecords records;
  for (int i = 1; i <= count; ++i) {
    names.push_back("W" + std::to_string(i));
    records.push_back(
        {names.back(), hash, "127.0.0.1", static_cast<int64_t>(std::time(nullptr)), 0, 0});
  }
  const std::string path = dir.path() + std::string(mp::kPlayersFileName);
  std::ofstream(path, std::ios::binary) << mp::ComposePlayersFile(records);
  ::chmod(path.c_str(), 0600);
  return names;
}

struct VisitCost {
  double cpuMs = -1, pssKb = -1;
  int ok = 0;
};

// `callers` visits at once to the menu, every process of the visits measured there, then each
// quits. CPU is the listener's and its children's, per visit; PSS is every process a visit has
// (one for a web visit as for a telnet one), per visit.
VisitCost Visits(const mp::bench::BenchDir& dir, bool web, int callers) {
  VisitCost v;
  const std::vector<std::string> names = KnownPlayers(dir, callers);
  mp::bench::Listener l = mp::bench::StartListenerWith(
      dir.binary(), dir.path(), web ? "--listen-web" : "--listen", callers + 16, kManyNewNames);
  if (l.port == 0) return v;
  std::vector<Caller> cs = Burst(l.port, callers, web);
  ReachMenuAs(cs, names, {{"PASSWORD:  ", kField, "secret\r"}, {kMenu, kField, ""}});
  long pss = 0;
  for (pid_t pid : Descendants(l.pid)) pss += std::max(0L, PssKb(pid));
  for (Caller& c : cs) c.step = 0;
  for (Caller& c : cs) Send(c, "7");
  for (Caller& c : cs) c.mark = c.got.size();
  Drive(cs, {{kGoodbye, "", ""}}, 60000);
  for (Caller& c : cs) v.ok += c.step == 1;
  CloseAll(cs);
  ::usleep(300000);  // the last visits are reaped
  v.cpuMs = mp::bench::StopListener(l) / callers;
  v.pssKb = static_cast<double>(pss) / callers;
  return v;
}

void WebRows() {
  mp::bench::BenchDir dir;
  for (int callers : {50, 200}) {
    std::vector<double> cpu, pss, webMs, telnetMs, webKb, telnetKb;
    bool all = true;
    for (int run = 0; run < mp::bench::kPairedRuns; ++run) {
      VisitCost t = Visits(dir, false, callers);
      VisitCost w = Visits(dir, true, callers);
      all = all && t.ok == callers && w.ok == callers;
      cpu.push_back(w.cpuMs / t.cpuMs);
      pss.push_back(w.pssKb / t.pssKb);
      webMs.push_back(w.cpuMs);
      telnetMs.push_back(t.cpuMs);
      webKb.push_back(w.pssKb);
      telnetKb.push_back(t.pssKb);
    }
    using mp::bench::SpreadOf;
    using mp::bench::SpreadText;
    const std::string cpuFigures = "web " + SpreadText("%.2f", SpreadOf(webMs)) + " ms, telnet " +
                                   SpreadText("%.2f", SpreadOf(telnetMs)) + " ms";
    const std::string pssFigures = "web " + SpreadText("%.0f", SpreadOf(webKb)) + " kB, telnet " +
                                   SpreadText("%.0f", SpreadOf(telnetKb)) + " kB";
    std::string n = std::to_string(callers);
    mp::bench::Spread c = mp::bench::SpreadOf(cpu), p = mp::bench::SpreadOf(pss);
    Report("web visit's CPU against a telnet visit's, " + n + " callers (5 paired runs)",
           mp::bench::SpreadText("%.2fx", c),
           all ? cpuFigures + ", every visit played" : "some visits failed", "<= 1.2x",
           Verdict(all && c.median <= 1.2));
    Report("web visit's PSS against a telnet visit's, " + n + " callers (5 paired runs)",
           mp::bench::SpreadText("%.2fx", p), pssFigures + ", every process of a visit", "<= 1.3x",
           Verdict(all && p.median <= 1.3));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string only = argc > 2 && std::strcmp(argv[1], "--only") == 0 ? argv[2] : "";
  ::signal(SIGPIPE, SIG_IGN);
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;  // a thousand callers are a thousand descriptors
  setrlimit(RLIMIT_NOFILE, &files);
  if (only.empty() || only == "admission") AdmissionRows();
  if (only.empty() || only == "saves") SaveRows();
  if (only.empty() || only == "web") WebRows();
  return 0;
}
