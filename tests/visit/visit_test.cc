// Whole visits over the real binary: the caller on a socket, the sysop's console on a pty, what
// each sees, and how every way out ends in the goodbye.
#include <signal.h>

#include <gtest/gtest.h>

#include "support/caller_screen.h"
#include "support/door_process.h"
#include "support/prompts.h"
#include "support/remote_caller.h"

namespace mp::test {
namespace {

// SCORES.DAT as a save writes it for one player: his entry, then the empty slots of the file it
// replaced (all 50 of a new one; 49 when he had the first).
std::string SavedAlone(const std::string& name, int cash, int emptySlots) {
  std::string file = name + "\r\n " + std::to_string(cash) + " \r\n";
  for (int i = 0; i < emptySlots; ++i) file += "\r\n 0 \r\n";
  return file;
}

// A remote caller without a drop file: ENTER at the notice, BOB at the name prompt, then the menu.
struct RemoteVisit : RemoteCaller {
  using RemoteCaller::RemoteCaller;
  void Start(bool toMenu = true) {
    if (toMenu) {
      ASSERT_TRUE(ReachMenu()) << door.received;
    } else {
      ASSERT_TRUE(ReachNotice()) << door.received;
    }
  }
};

TEST(Visit, SevenSavesAndSaysGoodbyeWithoutInfoBbs) {
  RemoteVisit v;
  v.Start();
  v.door.Send("7");
  ASSERT_EQ(v.door.WaitExit(), 0);
  const std::string& r = v.door.received;
  size_t clear = r.rfind("\x1b[2J");
  ASSERT_NE(clear, std::string::npos);
  EXPECT_EQ(r.substr(clear + 4), "THANKS FOR PLAYING, BOB,!  " + kNul + "\r\n" +
                                     "Now returning to your favorite BBS....please wait......" +
                                     kNul);
  EXPECT_EQ(v.dir.Read("SCORES.DAT").substr(0, 10), "BOB\r\n 500 ");
  CallerScreen s;
  s.Feed(v.door.received);
  EXPECT_EQ(s.RowText(1), "THANKS FOR PLAYING, BOB,!");
  EXPECT_EQ(s.RowText(2), "Now returning to your favorite BBS....please wait......");
}

TEST(Visit, EnterAloneLeavesLikeSeven) {
  RemoteVisit v;
  v.Start();
  v.door.Send("\r");
  ASSERT_EQ(v.door.WaitExit(), 0);
  EXPECT_NE(v.door.received.find("THANKS FOR PLAYING, BOB,!  "), std::string::npos);
  EXPECT_TRUE(v.dir.Exists("SCORES.DAT"));
}

TEST(Visit, InfoBbsHeaderAndGoodbyeName) {
  RemoteVisit v;
  v.dir.Write("INFO.BBS", "MY BBS\r\nSYSOP JOE\r\nNODE 1\r\n");
  v.Start();
  CallerScreen s;
  s.Feed(v.door.received);
  EXPECT_EQ(s.Text(10, 15, 6), "MY BBS");
  EXPECT_EQ(s.Fg(10, 15), 12);
  EXPECT_EQ(s.Text(10, 34, 9), "SYSOP JOE");
  EXPECT_EQ(s.Fg(10, 34), 15);
  EXPECT_EQ(s.Text(10, 56, 6), "NODE 1");
  EXPECT_EQ(s.Fg(10, 56), 9);
  v.door.Send("7");
  ASSERT_EQ(v.door.WaitExit(), 0);
  EXPECT_NE(v.door.received.find("Now returning to MY BBS..." + kNul), std::string::npos);
}

TEST(Visit, AnInvalidKeyRingsTheBellWithoutRedrawing) {
  RemoteVisit v;
  v.Start();
  size_t mark = v.door.received.size();
  v.door.Send("x");
  ASSERT_TRUE(v.door.WaitForText(kMenuPrompt, 5000, mark));
  std::string after = v.door.received.substr(mark);
  EXPECT_NE(after.find("X " + kNul), std::string::npos);
  EXPECT_NE(after.find("\a"), std::string::npos);
  EXPECT_EQ(after.find("\x1b[2J"), std::string::npos);
  v.door.Send("7");
  EXPECT_EQ(v.door.WaitExit(), 0);
}

TEST(Visit, CarrierLossEndsTheVisitAtOnceAndSavesTheBalance) {
  DoorOptions o;
  o.console = true;
  RemoteVisit v(o);
  v.dir.Write("SCORES.DAT", "BOB\r\n 9000 \r\n");
  v.Start();
  v.door.CloseLine();
  EXPECT_EQ(v.door.WaitExit(1000), 0);
  EXPECT_NE(v.door.console.find("Loss of Carrier has been detected."), std::string::npos);
  EXPECT_EQ(v.dir.Read("SCORES.DAT"), SavedAlone("BOB", 9000, 49));
}

// Keys and the caller's end of file in one go: the line stays readable, and dead, for good. The
// door does not spin on it: the visit ends as a carrier loss once the trap is armed (at the menu,
// before a game's board or after a wrong key), and before that (at the name prompt) as the
// time-out of a line nobody can type on, with nothing saved either way.
TEST(Visit, KeysThenEndOfFileEndTheVisit) {
  struct Case {
    const char* where;
    bool toMenu;
    std::string keys;
    std::string goodbye;
  };
  const Case cases[] = {
      // The name may be taken before the end is seen; the menu then finds the carrier gone.
      {"the name prompt", false, "bob\r", ""},
      {"the menu, a wrong key", true, "9", "Loss of Carrier has been detected."},
      {"the menu, Lucky Dice", true, "2", "Loss of Carrier has been detected."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    DoorOptions o;
    o.console = true;
    o.env = {{"MOONPURSE_IDLE_SECONDS", "0.5"}};  // the sysop's keyboard could still type
    RemoteVisit v(o);
    v.dir.Write("SCORES.DAT", "BOB\r\n 9000 \r\n");
    if (c.toMenu) {
      v.Start();
      ASSERT_TRUE(v.Answer(kMenuPrompt, c.keys));
    } else {
      v.Start(false);
      v.door.Send("\r");
      ASSERT_TRUE(v.Answer("ENTER YOUR NAME OR HANDLE:  ", c.keys));
    }
    v.door.EndSending();
    EXPECT_EQ(v.door.WaitExit(), 0);
    CallerScreen local;  // the sysop's console (UTF-8 beyond ASCII): its goodbye on the first row
    local.Feed(v.door.console);
    const std::string row = local.RowText(1);
    auto says = [&](const std::string& text) { return row.rfind(text, 0) == 0; };
    if (c.goodbye.empty()) {
      EXPECT_TRUE(says("Game is terminating due to user inactivity...") ||
                  says("Loss of Carrier has been detected."))
          << row;
    } else {
      EXPECT_TRUE(says(c.goodbye)) << row;
    }
    // Ended before the name was taken, the file is as it was; after, the balance is saved.
    const std::string scores = v.dir.Read("SCORES.DAT");
    if (c.toMenu || scores != "BOB\r\n 9000 \r\n") {
      EXPECT_EQ(scores, SavedAlone("BOB", 9000, 49));
    }
  }
}

TEST(Visit, AFailureIsLoggedInTheErrorLogAndHandsTheCallerBack) {
  DoorOptions o;
  o.env = {{"MOONPURSE_TIME", "12-21-1991 10:00:00.00"}};
  RemoteVisit v(o);
  v.dir.Write("INFO.BBS", "ONLY\r\nTWO LINES\r\n");  // the third line is missing
  v.Start(false);
  v.door.Send("\r");
  ASSERT_TRUE(v.door.WaitForText("HANDLE:  "));
  ASSERT_TRUE(v.door.WaitForText("_ ", 5000, v.door.received.find("HANDLE:")));
  v.door.Send("bob\r");
  ASSERT_EQ(v.door.WaitExit(), 0);
  EXPECT_NE(v.door.received.find("a runtime error has occurred; returning to BBS..." + kNul),
            std::string::npos);
  EXPECT_EQ(v.dir.Read("ERRMESSA.GES"), " \r\n12-21-1991            ERROR CODE:  62 \r\n");
  EXPECT_FALSE(v.dir.Exists("SCORES.DAT"));
}

TEST(Visit, InactivityTimesOutAndHangsUp) {
  DoorOptions o;
  o.env = {{"MOONPURSE_IDLE_SECONDS", "0.5"}};
  RemoteVisit v(o);
  v.Start();
  ASSERT_TRUE(v.door.WaitForText("Game is terminating due to user inactivity..." + kNul, 3000));
  EXPECT_EQ(v.door.WaitExit(), 0);
  EXPECT_EQ(v.dir.Read("SCORES.DAT"), SavedAlone("BOB", 500, 50));
}

TEST(Visit, RemoteQAtTheNoticeRefusesTheVisit) {
  RemoteVisit v;
  v.Start(false);
  v.door.Send("q");
  ASSERT_EQ(v.door.WaitExit(), 0);
  const std::string& r = v.door.received;
  EXPECT_NE(r.find("Play...\x1b[0m\x1b[32m\x1b[40mQ"), std::string::npos);
  EXPECT_NE(r.find("TRY AGAIN WHEN YOU HAVE ANSI INSTALLED! " + kNul + "\r\nNow returning to "),
            std::string::npos);
  EXPECT_FALSE(v.dir.Exists("SCORES.DAT"));
}

TEST(Visit, HangupSignalEndsTheDoorAtOnce) {
  RemoteVisit v;
  v.Start();
  ::kill(v.door.pid(), SIGHUP);
  EXPECT_EQ(v.door.WaitExit(1000), 0);
  EXPECT_NE(v.door.received.find("Loss of Carrier has been detected."), std::string::npos);
  EXPECT_EQ(v.dir.Read("SCORES.DAT"), SavedAlone("BOB", 500, 50));
}

}  // namespace
}  // namespace mp::test
