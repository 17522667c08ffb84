// The door installed in a real Synchronet terminal server, as the sysop guide installs it: a caller
// logs on over telnet, plays the stdio entry to its goodbye and back to the BBS, then the socket
// entry, and hangs up in the middle of a game; and the door as a door server that Synchronet hands
// its logged-on caller to over RLogin, from a module of its own. Runs when the Synchronet kit is
// found beside the clone (../shared/bbs/synchronet, or MOONPURSE_SYNCHRONET naming its folder);
// skipped otherwise.
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "support/bbs_kit.h"
#include "support/door_process.h"
#include "support/net_caller.h"
#include "support/prompts.h"
#include "support/scripted_caller.h"

namespace mp::test {
namespace {

const std::string kDoorsMenu = "uit: ";  // "Which or Quit: ", a colour change before the Q

// What Synchronet's node utility says of the nodes.
std::string NodeList(const BbsKit& bbs) {
  std::string out;
  const std::string& root = bbs.root();
  Shell(
      "SBBSCTRL='" + root + "ctrl' LD_LIBRARY_PATH='" + root + "exec' '" + root + "exec/node' list",
      out);
  return out;
}

TEST(Synchronet, StdioAndSocketDoorsPlayAndAHangUpInAGameFreesTheNode) {
  const std::string kit = BbsKitFolder("synchronet", "MOONPURSE_SYNCHRONET");
  if (kit.empty()) GTEST_SKIP() << "no Synchronet kit beside the clone";
  DataDir dir;
  BbsKit bbs(kit, dir);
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
  const std::string kit = BbsKitFolder("synchronet", "MOONPURSE_SYNCHRONET");
  if (kit.empty()) GTEST_SKIP() << "no Synchronet kit beside the clone";
  DataDir dir;
  ListenerProcess server(dir);
  server.mode = "--listen-rlogin";
  ASSERT_TRUE(server.Start({"--rlogin-board", "SBBS=127.0.0.1"})) << server.output;
  BbsKit bbs(kit, dir, [&](const std::string& root) {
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
    nodes = NodeList(bbs);
    if (nodes.find("Node  1: Waiting for connection") != std::string::npos) break;
    ::usleep(100000);
  }
  EXPECT_NE(nodes.find("Node  1: Waiting for connection"), std::string::npos) << nodes;
  EXPECT_EQ(dir.Read("SBBS/SCORES.DAT").substr(0, 17), "LUCKY LUKE\r\n 500 ");
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
}  // namespace mp::test
