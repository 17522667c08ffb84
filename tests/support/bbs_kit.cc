// Starting and stopping a packed BBS kit for the tests over a real BBS.
#include "support/bbs_kit.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "support/scripted_caller.h"
#include "support/test_clock.h"

namespace mp::test {

namespace {

bool HasRunScript(const std::string& dir) {
  struct stat st;
  return ::stat((dir + "/run").c_str(), &st) == 0;
}

}  // namespace

std::string BbsKitFolder(const std::string& name, const char* envVar) {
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
  root_ = std::string(tmpl) + "/";
  if (prepare) {
    if (Shell("tar -xJf '" + kit_ + "'/*.tar.xz -C '" + root_ + "'", log) != 0) return;
    prepare(root_);
  }
  int fd = ListenLoopback();
  port_ = PortOf(fd);
  ::close(fd);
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
  return DoorsRunningFrom(dir).empty();
}

}  // namespace mp::test
