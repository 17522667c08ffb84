// The door under a real WWIV (its telnet daemon starting one BBS process per caller, which runs
// the door on a pty of its own and stops carrying the pty's output the moment the door exits): a
// caller logs on, opens the DOOR.SYS chain and leaves with 7, and the whole goodbye reaches him
// before WWIV takes him back. Runs when the WWIV kit is found beside the clone
// (../shared/bbs/wwiv, or MOONPURSE_WWIV naming its folder); skipped otherwise.
#include <gtest/gtest.h>

#include <string>

#include "support/bbs_kit.h"
#include "support/door_process.h"
#include "support/net_caller.h"
#include "support/scripted_caller.h"

namespace mp::test {
namespace {

const std::string kNotice = "Press [Q] to Quit, or [ENTER] to Play...";
const std::string kMenu = "Enter the number of your choice:";
const std::string kChains = "Which Chain (1-";

// Logs on as Lucky Luke and waits at WWIV's chain list; `at` (in the text without escape
// sequences) moves past it.
bool ToTheChains(NetCaller& c, size_t& at) {
  return PlainStep(c, "NN:", "LUCKY LUKE\r", at, 30000) && PlainStep(c, "PW:", "LUKEPASS\r", at) &&
         PlainStep(c, "More? [Y/n/c]", "\r", at) && PlainStep(c, "More? [Y/n/c]", "\r", at) &&
         PlainStep(c, "Scan All Message Areas For New Messages?", "N", at) &&
         PlainStep(c, "[General]:", ".", at) && PlainStep(c, kChains, "", at);
}

TEST(Wwiv, TheWholeGoodbyeReachesTheCallerBeforeWwivTakesHimBack) {
  const std::string kit = BbsKitFolder("wwiv", "MOONPURSE_WWIV");
  if (kit.empty()) GTEST_SKIP() << "no WWIV kit beside the clone";
  DataDir dir;
  BbsKit bbs(kit, dir);
  ASSERT_TRUE(bbs.started()) << bbs.log;

  NetCaller c(bbs.port());
  c.telnet = true;  // WWIV negotiates and asks for the screen's size
  size_t at = 0;
  ASSERT_TRUE(ToTheChains(c, at)) << WithoutEscapes(c.got).substr(at);
  c.Send("1");  // MOONPURSE (DOOR.SYS)
  ASSERT_TRUE(PlainStep(c, kNotice, "\r", at, 30000)) << WithoutEscapes(c.got).substr(at);
  ASSERT_TRUE(PlainStep(c, kMenu, "7", at)) << WithoutEscapes(c.got).substr(at);
  ASSERT_TRUE(PlainStep(c, kChains, "", at)) << WithoutEscapes(c.got).substr(at);
  // Everything between the 7 and WWIV's chain list: the goodbye, whole, its line ends as WWIV's
  // pump makes them (a CR before each LF).
  const std::string kNul(1, '\0');
  const std::string goodbye = "THANKS FOR PLAYING, LUCKY LUKE,!  " + kNul + "\r\r\n" +
                              "Now returning to your favorite BBS....please wait......" + kNul;
  EXPECT_NE(c.got.find(goodbye), std::string::npos) << c.got.substr(c.got.rfind(kMenu));
  EXPECT_EQ(dir.Read("SCORES.DAT").substr(0, 17), "LUCKY LUKE\r\n 500 ");
  EXPECT_TRUE(NoDoorRunning(dir, 3000));
}

}  // namespace
}  // namespace mp::test
