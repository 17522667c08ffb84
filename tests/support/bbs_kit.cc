// Starting and stopping a packed BBS kit for the tests over a real BBS.
#include "support/bbs_kit.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "support/scripted_caller.h"
#include "support/test_clock.h"

namespace mp::test {

namespace {

// Finds a packed kit, runs it through shell commands and helps tests talk to the BBS it starts.
// BbsKitFolder accepts a folder by its `run` script, which BbsKit's constructor calls to start, on
// a port from PortForBbs, and its destructor to stop. A failed start throws nothing here: the
// constructor returns with started() false, so tests must ask. Step and PlainStep then search what
// the caller has received, from a position the test carries from one step to the next.
bool HasRunScript(const std::string& dir) {
  struct stat st;
  return ::stat((dir + "/run").c_str(), &st) == 0;
}

// A loopback port for the BBS to listen on, free when chosen and below the kernel's range for
// ports it hands out itself: a port it gave for a bind to port 0 and that was closed again can be
// given to another test's socket before the BBS, which takes a while to start, binds it.
int PortForBbs() {
  int handedOutFrom = 32768;
  if (FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
    int low = 0, high = 0;
    // A low end of 2048 or less is ignored, so the range picked from below is never empty: 2049
    // still leaves 1024 to 2048.
    if (std::fscanf(f, "%d %d", &low, &high) == 2 && low > 2048) handedOutFrom = low;
    std::fclose(f);
  }
  const int from = handedOutFrom > 12000 ? 10000 : 1024;
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> pick(from, handedOutFrom - 1);
  for (int tries = 0; tries < 100; ++tries) {
    const int port = pick(random);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool free = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (fd >= 0) ::close(fd);
    if (free) return port;
  }
  const int fd = ListenLoopback();
  const int port = PortOf(fd);
  ::close(fd);
  return port;
}

}  // namespace

std::string BbsKitFolder(const std::string& name, const char* envVar) {
  // A variable that is set and not empty decides alone: if its folder has no run script the answer
  // is "", and the shared folders are not tried.
  if (const char* named = std::getenv(envVar); named && *named)
    return HasRunScript(named) ? named : "";
  for (const char* up : {"/..", "/../.."}) {
    const std::string dir = std::string(MOONPURSE_SOURCE_DIR) + up + "/shared/bbs/" + name;
    if (HasRunScript(dir)) return dir;
  }
  return "";
}

int Shell(const std::string& cmd, std::string& out) {
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int rc = ::pclose(p);
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

BbsKit::BbsKit(const std::string& kit, const DataDir& door,
               const std::function<void(const std::string& root)>& prepare)
    : kit_(kit) {
  char tmpl[] = "/tmp/moonpurse-bbs-XXXXXX";
  if (!::mkdtemp(tmpl)) return;
  // Set before anything is unpacked, so the destructor removes the directory even when a later
  // step fails.
  root_ = std::string(tmpl) + "/";
  if (prepare) {
    if (Shell("tar -xJf '" + kit_ + "'/*.tar.xz -C '" + root_ + "'", log) != 0) return;
    prepare(root_);
  }
  // Chosen only after the slow unpacking and prepare, which keeps short the time in which another
  // process could take the port.
  port_ = PortForBbs();
  started_ = Shell("'" + kit_ + "/run' start '" + root_ + "' " + std::to_string(port_) + " '" +
                       door.binary() + "'",
                   log) == 0;
}

BbsKit::~BbsKit() {
  std::string out;
  if (started_) Shell("'" + kit_ + "/run' stop '" + root_ + "'", out);
  if (!root_.empty()) Shell("rm -rf '" + root_ + "'", out);
}

bool Step(NetCaller& c, const std::string& text, const std::string& keys, size_t& from,
          int timeoutMs) {
  if (!c.WaitFor(text, timeoutMs, from)) return false;
  from = c.got.find(text, from) + text.size();
  if (!keys.empty()) c.Send(keys);
  return true;
}

std::string WithoutEscapes(const std::string& raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\x1b') {
      out += raw[i];
      continue;
    }
    if (i + 1 < raw.size() && raw[i + 1] == '[') {
      // Steps over the "[" too, since it lies within 0x40 to 0x7e and would itself pass for the
      // final byte.
      i += 2;
      while (i < raw.size() && (raw[i] < 0x40 || raw[i] > 0x7e)) ++i;  // to the final byte
    } else {
      ++i;
    }
  }
  return out;
}

bool PlainStep(NetCaller& c, const std::string& text, const std::string& keys, size_t& from,
               int timeoutMs) {
  const int64_t end = NowMs() + timeoutMs;
  for (;;) {
    // Stripped afresh each round, because a sequence may arrive in pieces. An unfinished one at
    // the end is dropped whole, so `from` stays valid as more comes in.
    const std::string plain = WithoutEscapes(c.got);
    if (size_t at = plain.find(text, from); at != std::string::npos) {
      from = at + text.size();
      if (!keys.empty()) c.Send(keys);
      return true;
    }
    if (NowMs() >= end || !c.Pump(20)) return false;
  }
}

bool NoDoorRunning(const DataDir& dir, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    if (DoorsRunningFrom(dir).empty()) return true;
    ::usleep(50000);
  }
  // A last look once the time is up; with a timeout of 0 it is the only one.
  return DoorsRunningFrom(dir).empty();
}

}  // namespace mp::test
