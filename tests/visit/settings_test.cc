// The settings file over the real binary: the printed defaults change nothing, a changed value is
// seen in play, and a file the door cannot use stops it before the caller sees anything.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/caller_screen.h"
#include "support/door_process.h"
#include "support/prompts.h"
#include "support/remote_caller.h"

namespace mp::test {
namespace {

// Runs the door as a real process on a scratch data directory and judges it from outside: the
// bytes the caller receives, SCORES.DAT, the exit status and the printed output. MOONPURSE.INI is
// written before ReachMenu, so the door has it when it starts. In the visits, RemoteCaller holds
// both the directory and the door, and each visit gets a new one so that no balance carries over.
// RunDoorCommand covers the runs that need no caller, such as --settings and --scores.
TEST(Settings, TheDoorWithItsPrintedDefaultsIsTheDoorWithoutTheFile) {
  std::string seen[2];
  for (int withFile = 0; withFile < 2; ++withFile) {
    RemoteCaller c;
    if (withFile) {
      CommandResult printed = RunDoorCommand(c.dir, {"--settings"});
      ASSERT_EQ(printed.status, 0);
      c.dir.Write("MOONPURSE.INI", printed.output);
    }
    ASSERT_TRUE(c.ReachMenu()) << c.door.received;
    c.door.Send("7");
    ASSERT_EQ(c.door.WaitExit(), 0);
    seen[withFile] = c.door.received;
    // Ten characters take in the space after the balance, so 5000 would not pass for 500.
    EXPECT_EQ(c.dir.Read("SCORES.DAT").substr(0, 10), "BOB\r\n 500 ");
  }
  EXPECT_EQ(seen[1], seen[0]);
}

TEST(Settings, AChangedValueIsSeenInPlay) {
  struct Row {
    const char* file;
    std::function<void(RemoteCaller&)> play;  // from the menu to the door's exit
  };
  const Row rows[] = {
      {"[door]\nstarting_cash = 750\n",
       [](RemoteCaller& c) {
         c.door.Send("7");
         ASSERT_EQ(c.door.WaitExit(), 0);
         EXPECT_EQ(c.dir.Read("SCORES.DAT").substr(0, 10), "BOB\r\n 750 ");
       }},
      {"[games]\nhangman = off\nlotto = off\n",
       [](RemoteCaller& c) {
         CallerScreen s;
         s.Feed(c.door.received);
         EXPECT_EQ(s.Text(13, 13, 16), "HANGMAN - CLOSED");
         EXPECT_EQ(s.Fg(13, 13), 8);
         EXPECT_EQ(s.Text(15, 13, 10), "LUCKY DICE");
         EXPECT_EQ(s.Text(19, 13, 15), "LOTTO! - CLOSED");
         // The first menu prompt is already in received; without the mark the wait below would
         // match it at once.
         const size_t mark = c.door.received.size();
         c.door.Send("1");
         ASSERT_TRUE(c.door.WaitForText(kMenuPrompt, 5000, mark));
         // The screen has already been fed everything up to the mark, so only the new bytes go in
         // and the message lands on the menu as drawn.
         s.Feed(c.door.received.substr(mark));
         EXPECT_EQ(s.Text(23, 4, 63),
                   "SORRY, HANGMAN IS CLOSED ON THIS BBS. PLEASE PICK ANOTHER GAME.");
         EXPECT_EQ(c.door.received.find("\x1b[2J", mark), std::string::npos);  // the menu stays
         c.door.Send("7");
         ASSERT_EQ(c.door.WaitExit(), 0);
         EXPECT_NE(c.door.received.find("THANKS FOR PLAYING, BOB"), std::string::npos);
       }},
      {"[games]\njackpot_start = 25000\n",
       [](RemoteCaller& c) {
         const size_t mark = c.door.received.size();
         c.door.Send("4");
         ASSERT_TRUE(c.door.WaitForText("Enter set #", 5000, mark));
         CallerScreen s;
         s.Feed(c.door.received);
         // 25000 from the file plus the $5 of the ticket now open gives 25,005.
         EXPECT_NE(s.Text(22, 21, 14).find("25,005"), std::string::npos)  // after the first ticket
             << s.Text(22, 21, 14);
         c.door.Send("*");
         ASSERT_TRUE(c.door.WaitForText(kMenuPrompt, 5000, mark));
         c.door.Send("7");
         ASSERT_EQ(c.door.WaitExit(), 0);
       }},
      {"[games]\njackpot_start = 25000\n",
       [](RemoteCaller& c) {
         const size_t mark = c.door.received.size();
         c.door.Send("4");
         ASSERT_TRUE(c.door.WaitForText("Enter set # 1 :", 5000, mark));
         CallerScreen s;
         s.Feed(c.door.received);
         EXPECT_NE(s.RowText(22).find("25,005"), std::string::npos)
             << s.RowText(22);  // the first ticket's $5 in
         c.door.Send("*");
         ASSERT_TRUE(c.door.WaitForText(kMenuPrompt, 5000, mark));
         // The caller's door is still at the menu while this second command reads the directory.
         // The ticket given up with "*" has left the stored jackpot at 25,000, although the screen
         // showed 25,005.
         CommandResult scores = RunDoorCommand(c.dir, {"--scores"});
         EXPECT_NE(scores.output.find(": $25,000\n"), std::string::npos) << scores.output;
       }},
      {"[door]\nidle_seconds = 10\n",
       [](RemoteCaller& c) {
         // Nothing is sent, so the silence alone must end the visit; 20000 ms leaves ten seconds
         // beyond the setting.
         ASSERT_EQ(c.door.WaitExit(20000), 0);
         EXPECT_NE(c.door.received.find("Game is terminating due to user inactivity..."),
                   std::string::npos);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    RemoteCaller c;
    c.dir.Write("MOONPURSE.INI", r.file);
    ASSERT_TRUE(c.ReachMenu()) << c.door.received;
    // A failed ASSERT inside play returns from the lambda only, so the remaining rows still run; a
    // failed ReachMenu above ends the whole test.
    r.play(c);
  }
}

TEST(Settings, AFileTheDoorCannotUseStopsItWithStatusTwo) {
  const struct {
    const char* file;
    const char* problem;  // after "moonpurse: DIR/MOONPURSE.INI "
  } rows[] = {
      {"[door]\nstarting_cash = lots\n", "line 2: starting_cash = lots: allowed 1 to 999999999"},
      {"[games]\nchess = on\n",
       "line 2: unknown setting 'chess' in [games] (its settings are hangman, dice, wallet, lotto, "
       "jackpot_start)"},
      {"[listen]\nmax_callers = 0\n", "line 2: max_callers = 0: allowed 1 to 10000"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.file);
    DataDir dir;
    dir.Write("MOONPURSE.INI", r.file);
    // The first element spells out its type because the loop's list type is deduced from it; the
    // bare braces after it then convert to the same vector.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--line", "stdio", "1"}, {"--settings"}, {"--scores"}}) {
      CommandResult c = RunDoorCommand(dir, args);
      EXPECT_EQ(c.status, 2);
      // The whole output is compared, so even the stdio visit may print nothing besides the
      // refusal.
      EXPECT_EQ(c.output, "moonpurse: " + dir.path() + "MOONPURSE.INI " + r.problem + "\n");
    }
  }
}

TEST(Settings, DataNamesTheDirectoryOfTheFilesAndTheSettings) {
  DataDir dir, other;
  // Only this directory has a file: 4 can come from nowhere else, and the run on dir alone must
  // show the default 0.
  other.Write("MOONPURSE.INI", "[door]\nplays_per_day = 4\n");
  CommandResult c = RunDoorCommand(dir, {"--data", other.path(), "--settings"});
  ASSERT_EQ(c.status, 0);
  // The newlines on both sides pin the whole line, so a value such as 40 would not match.
  EXPECT_NE(c.output.find("\nplays_per_day = 4\n"), std::string::npos);
  c = RunDoorCommand(dir, {"--settings"});
  EXPECT_NE(c.output.find("\nplays_per_day = 0\n"), std::string::npos);
  // A missing directory must be refused, not taken for one without a settings file, which would
  // print the defaults with status 0.
  c = RunDoorCommand(dir, {"--data", other.path() + "nosuch", "--settings"});
  EXPECT_EQ(c.status, 2);
  EXPECT_EQ(c.errors,
            "moonpurse: --data " + other.path() + "nosuch is not a directory (see --help)\n");
}

}  // namespace
}  // namespace mp::test
