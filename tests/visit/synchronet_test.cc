// The door installed in a real Synchronet terminal server, as the sysop guide installs it: a caller
// logs on over telnet, plays the stdio entry to its goodbye and back to the BBS, then the socket
// entry, and hangs up in the middle of a game. Runs when the Synchronet kit is found beside the
// clone (../shared/bbs/synchronet, or MOONPURSE_SYNCHRONET naming its folder); skipped otherwise.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/door_process.h"
#include "support/net_caller.h"
#include "support/scripted_caller.h"

namespace mp::test {
namespace {

const std::string kNotice = "Press [Q] to Quit, or [ENTER] to Play...";
const std::string kMenu = "Enter the number of your choice:";
const std::string kDoorsMenu = "uit: ";  // "Which or Quit: ", a colour change before the Q

std::string KitFolder() {
  const char* named = std::getenv("MOONPURSE_SYNCHRONET");
  std::string dir = named && *named ? named : std::string(MOONPURSE_SOURCE_DIR) + "/../shared/bbs/synchronet";
  struct stat st;
  return ::stat((dir + "/run").c_str(), &st) == 0 ? dir : "";
}

// The output of a shell command and its status.
int Shell(const std::string& cmd, std::string& out) {
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int rc = ::pclose(p);
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// One Synchronet install in a directory of its own, started on a free port, stopped at the end.
class Synchronet {
 public:
  Synchronet(const std::string& kit, const DataDir& door) : kit_(kit) {
    char tmpl[] = "/tmp/moonpurse-sbbs-XXXXXX";
    if (mkdtemp(tmpl)) root_ = tmpl;
    int fd = ListenLoopback();
    port_ = PortOf(fd);
    ::close(fd);
    started_ = Shell("'" + kit_ + "/run' start '" + root_ + "' " + std::to_string(port_) + " '" + door.binary() + "'",
                     log) == 0;
  }
  ~Synchronet() {
    std::string out;
    if (started_) Shell("'" + kit_ + "/run' stop '" + root_ + "'", out);
    if (!root_.empty()) Shell("rm -rf '" + root_ + "'", out);
  }
  bool started() const { return started_; }
  int port() const { return port_; }
  std::string log;

 private:
  std::string kit_, root_;
  int port_ = 0;
  bool started_ = false;
};

// Waits for the text after `from`, then types; false (with what arrived) when it does not come.
bool Step(NetCaller& c, const std::string& text, const std::string& keys, size_t& from, int timeoutMs = 15000) {
  if (!c.WaitFor(text, timeoutMs, from)) return false;
  from = c.got.find(text, from) + text.size();
  if (!keys.empty()) c.Send(keys);
  return true;
}

bool NoDoorRunning(const DataDir& dir, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    if (DoorsRunningFrom(dir).empty()) return true;
    ::usleep(50000);
  }
  return DoorsRunningFrom(dir).empty();
}

TEST(Synchronet, StdioAndSocketDoorsPlayAndAHangUpInAGameFreesTheNode) {
  const std::string kit = KitFolder();
  if (kit.empty()) GTEST_SKIP() << "no Synchronet kit beside the clone";
  DataDir dir;
  Synchronet bbs(kit, dir);
  ASSERT_TRUE(bbs.started()) << bbs.log;

  NetCaller c(bbs.port());
  c.telnet = true;  // Synchronet negotiates and asks where the cursor is
  size_t at = 0;
  ASSERT_TRUE(Step(c, "Login:", "Lucky Luke\r", at)) << c.got;
  ASSERT_TRUE(Step(c, "Password:", "LUKEPASS\r", at)) << c.got;
  ASSERT_TRUE(Step(c, "[Hit a key]", "\r", at)) << c.got;
  ASSERT_TRUE(Step(c, "Search all groups for new messages?", "n", at)) << c.got;
  ASSERT_TRUE(Step(c, "Main", "x", at)) << c.got;

  // The stdio entry: the name from DOOR.SYS, the goodbye, the caller back in Synchronet's menu.
  ASSERT_TRUE(Step(c, kDoorsMenu, "1", at)) << c.got.substr(at);
  ASSERT_TRUE(Step(c, kNotice, "\r", at)) << c.got.substr(at);
  const size_t doorStart = at;
  ASSERT_TRUE(Step(c, kMenu, "7", at)) << c.got.substr(at);
  ASSERT_TRUE(Step(c, "THANKS FOR PLAYING, LUCKY LUKE,!", "", at)) << c.got.substr(at);
  ASSERT_TRUE(Step(c, kDoorsMenu, "", at)) << c.got.substr(at);
  EXPECT_EQ(dir.Read("SCORES.DAT").substr(0, 17), "LUCKY LUKE\r\n 500 ");
  EXPECT_TRUE(NoDoorRunning(dir, 3000));

  // The socket entry: no telnet of the door's own reaches the caller; a hang-up in Lucky Dice
  // ends the door within moments and stores nothing.
  c.Send("2");
  ASSERT_TRUE(Step(c, kNotice, "\r", at)) << c.got.substr(at);
  ASSERT_TRUE(Step(c, kMenu, "2", at)) << c.got.substr(at);
  ASSERT_TRUE(Step(c, "ENTER YOUR COMMAND : ", "B", at)) << c.got.substr(at);
  ASSERT_TRUE(Step(c, "ENTER A NEW BET (0 -", "", at)) << c.got.substr(at);
  EXPECT_EQ(c.got.find('\xff', doorStart), std::string::npos) << "telnet bytes reached the caller's screen";
  ASSERT_FALSE(DoorsRunningFrom(dir).empty()) << "the socket door is not running";
  c.Hangup();
  EXPECT_TRUE(NoDoorRunning(dir, 3000)) << "the door outlived the caller";
  EXPECT_EQ(dir.Read("SCORES.DAT").substr(0, 17), "LUCKY LUKE\r\n 500 ");
}

}  // namespace
}  // namespace mp::test
