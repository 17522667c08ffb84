// The door installed in a real Synchronet terminal server, as the sysop guide installs it: a caller
// logs on over telnet, plays the stdio entry to its goodbye and back to the BBS, then the socket
// entry, and hangs up in the middle of a game; and the door as a door server that Synchronet hands
// its logged-on caller to over RLogin, from a module of its own. Runs when the Synchronet kit is
// found beside the clone (../shared/bbs/synchronet, or MOONPURSE_SYNCHRONET naming its folder);
// skipped otherwise.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "support/door_process.h"
#include "support/net_caller.h"
#include "support/prompts.h"
#include "support/scripted_caller.h"

namespace mp::test {
namespace {

const std::string kDoorsMenu = "uit: ";  // "Which or Quit: ", a colour change before the Q

std::string KitFolder() {
  const char* named = std::getenv("MOONPURSE_SYNCHRONET");
  std::string dir =
      named && *named ? named : std::string(MOONPURSE_SOURCE_DIR) + "/../shared/bbs/synchronet";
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

// One Synchronet install in a directory of its own, started on a free port, stopped at the end;
// prepare, when given, changes the unpacked install before it starts.
class Synchronet {
 public:
  Synchronet(const std::string& kit, const DataDir& door,
             const std::function<void(const std::string& root)>& prepare = nullptr)
      : kit_(kit) {
    char tmpl[] = "/tmp/moonpurse-sbbs-XXXXXX";
    if (mkdtemp(tmpl)) root_ = tmpl;
    if (prepare) {
      if (Shell("tar -xJf '" + kit_ + "/sbbs.tar.xz' -C '" + root_ + "'", log) != 0) return;
      prepare(root_);
    }
    int fd = ListenLoopback();
    port_ = PortOf(fd);
    ::close(fd);
    started_ = Shell("'" + kit_ + "/run' start '" + root_ + "' " + std::to_string(port_) + " '" +
                         door.binary() + "'",
                     log) == 0;
  }
  ~Synchronet() {
    std::string out;
    if (started_) Shell("'" + kit_ + "/run' stop '" + root_ + "'", out);
    if (!root_.empty()) Shell("rm -rf '" + root_ + "'", out);
  }
  bool started() const { return started_; }
  int port() const { return port_; }
  // What Synchronet's node utility says of the nodes.
  std::string NodeList() const {
    std::string out;
    Shell("SBBSCTRL='" + root_ + "/ctrl' LD_LIBRARY_PATH='" + root_ + "/exec' '" + root_ +
              "/exec/node' list",
          out);
    return out;
  }
  std::string log;

 private:
  std::string kit_, root_;
  int port_ = 0;
  bool started_ = false;
};

// Waits for the text after `from`, then types; false (with what arrived) when it does not come.
bool Step(NetCaller& c, const std::string& text, const std::string& keys, size_t& from,
          int timeoutMs = 15000) {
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
  ASSERT_TRUE(Step(c, kMenuPrompt, "7", at)) << c.got.substr(at);
  ASSERT_TRUE(Step(c, "THANKS FOR PLAYING, LUCKY LUKE,!", "", at)) << c.got.substr(at);
  ASSERT_TRUE(Step(c, kDoorsMenu, "", at)) << c.got.substr(at);
  EXPECT_EQ(dir.Read("SCORES.DAT").substr(0, 17), "LUCKY LUKE\r\n 500 ");
  EXPECT_TRUE(NoDoorRunning(dir, 3000));

  // The socket entry: no telnet of the door's own reaches the caller; a hang-up in Lucky Dice
  // ends the door within moments and stores nothing.
  c.Send("2");
  ASSERT_TRUE(Step(c, kNotice, "\r", at)) << c.got.substr(at);
  ASSERT_TRUE(Step(c, kMenuPrompt, "2", at)) << c.got.substr(at);
  ASSERT_TRUE(Step(c, "ENTER YOUR COMMAND : ", "B", at)) << c.got.substr(at);
  ASSERT_TRUE(Step(c, "ENTER A NEW BET (0 -", "", at)) << c.got.substr(at);
  EXPECT_EQ(c.got.find('\xff', doorStart), std::string::npos)
      << "telnet bytes reached the caller's screen";
  ASSERT_FALSE(DoorsRunningFrom(dir).empty()) << "the socket door is not running";
  c.Hangup();
  EXPECT_TRUE(NoDoorRunning(dir, 3000)) << "the door outlived the caller";
  EXPECT_EQ(dir.Read("SCORES.DAT").substr(0, 17), "LUCKY LUKE\r\n 500 ");
}

// The module and the external program of the sysop guide's door-server recipe: the logged-on user
// handed over by bbs.rlogin_gate() with the alias as the client user.
const char* kGateModule =
    "// Hands the logged-on user to the MOONPURSE door server named on the command line.\n"
    "bbs.rlogin_gate(argv[0], user.alias, user.name, \"ansi-bbs\");\n";

std::string GateProgram(int doorServerPort) {
  return "[prog:DOORS:MPGATE]\n"
         "\tname=MOONPURSE (door server)\n"
         "\tars=\n\texecution_ars=\n\ttype=0\n\tsettings=0x0001\n\tevent=0\n\tcost=0\n"
         "\tcmd=?moonpurse_gate.js 127.0.0.1:" +
         std::to_string(doorServerPort) +
         "\n"
         "\tclean_cmd=\n\tstartup_dir=\n\ttextra=0\n\tmax_time=0\n\tmax_inactivity=0\n";
}

bool DoorServerFreed(ListenerProcess& server, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    if (server.Children().empty()) return true;
    ::usleep(50000);
  }
  return server.Children().empty();
}

TEST(Synchronet, TheDoorServerTakesALoggedOnCallerOverRlogin) {
  const std::string kit = KitFolder();
  if (kit.empty()) GTEST_SKIP() << "no Synchronet kit beside the clone";
  DataDir dir;
  ListenerProcess server(dir);
  server.mode = "--listen-rlogin";
  ASSERT_TRUE(server.Start({"--rlogin-board", "SBBS=127.0.0.1"})) << server.output;
  Synchronet bbs(kit, dir, [&](const std::string& root) {
    std::ofstream(root + "/mods/moonpurse_gate.js") << kGateModule;
    std::ofstream(root + "/ctrl/xtrn.ini.in", std::ios::app) << GateProgram(server.port());
  });
  ASSERT_TRUE(bbs.started()) << bbs.log;

  NetCaller c(bbs.port());
  c.telnet = true;
  size_t at = 0;
  ASSERT_TRUE(Step(c, "Login:", "Lucky Luke\r", at)) << c.got;
  ASSERT_TRUE(Step(c, "Password:", "LUKEPASS\r", at)) << c.got;
  ASSERT_TRUE(Step(c, "[Hit a key]", "\r", at)) << c.got;
  ASSERT_TRUE(Step(c, "Search all groups for new messages?", "n", at)) << c.got;
  ASSERT_TRUE(Step(c, "Main", "x", at)) << c.got;

  // A whole visit: no name asked, the alias as the name, the board's own purse.
  ASSERT_TRUE(Step(c, kDoorsMenu, "3", at)) << c.got.substr(at);
  ASSERT_TRUE(Step(c, kNotice, "\r", at)) << c.got.substr(at);
  const size_t doorStart = at;
  ASSERT_TRUE(Step(c, kMenuPrompt, "7", at)) << c.got.substr(at);
  ASSERT_TRUE(Step(c, "THANKS FOR PLAYING, LUCKY LUKE,!", "", at)) << c.got.substr(at);
  EXPECT_EQ(c.got.find("ENTER YOUR NAME OR HANDLE", doorStart), std::string::npos);
  ASSERT_TRUE(Step(c, kDoorsMenu, "", at)) << c.got.substr(at);
  EXPECT_EQ(dir.Read("SBBS/SCORES.DAT").substr(0, 17), "LUCKY LUKE\r\n 500 ");
  EXPECT_FALSE(dir.Exists("SCORES.DAT"));
  ASSERT_TRUE(server.WaitForOutput(" orderly ")) << server.output;

  // Again, and a hang-up in Lucky Dice: the door server's visit ends and Synchronet's node is
  // free again.
  c.Send("3");
  ASSERT_TRUE(Step(c, kNotice, "\r", at)) << c.got.substr(at);
  ASSERT_TRUE(Step(c, kMenuPrompt, "2", at)) << c.got.substr(at);
  ASSERT_TRUE(Step(c, "ENTER YOUR COMMAND : ", "B", at)) << c.got.substr(at);
  ASSERT_TRUE(Step(c, "ENTER A NEW BET (0 -", "", at)) << c.got.substr(at);
  ASSERT_FALSE(server.Children().empty()) << "the door server's visit is not running";
  c.Hangup();
  EXPECT_TRUE(DoorServerFreed(server, 10000)) << "the visit outlived the caller";
  ASSERT_TRUE(server.WaitForOutput(" carrier ")) << server.output;
  std::string nodes;
  for (int waited = 0; waited < 10000; waited += 100) {
    nodes = bbs.NodeList();
    if (nodes.find("Node  1: Waiting for connection") != std::string::npos) break;
    ::usleep(100000);
  }
  EXPECT_NE(nodes.find("Node  1: Waiting for connection"), std::string::npos) << nodes;
  EXPECT_EQ(dir.Read("SBBS/SCORES.DAT").substr(0, 17), "LUCKY LUKE\r\n 500 ");
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
}  // namespace mp::test
