// Lost Wallet: the grid's marks and places, and whole hunts played on a fake
// line with a fixed clock, checked on both screens and in SPOTS.DAT.
#include "games/lost_wallet.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "games/game_session.h"
#include "screen/grid.h"
#include "support/hooked_line.h"
#include "support/remote_caller.h"
#include "terminal/screens.h"

namespace mp {
namespace {

using test::Keys;
using test::ReadFile;

TEST(LostWalletBoard, MarksAndGridPlaces) {
  EXPECT_EQ(TryMark(1), "1");
  EXPECT_EQ(TryMark(9), "9");
  EXPECT_EQ(TryMark(10), "*");
  EXPECT_EQ(TryMark(57), "*");
  EXPECT_EQ(GridSpot('A', 1), (Spot{16, 2}));
  EXPECT_EQ(GridSpot('Z', 1), (Spot{16, 52}));
  EXPECT_EQ(GridSpot('A', 9), (Spot{8, 2}));
  EXPECT_EQ(GridSpot('Z', 9), (Spot{8, 52}));
}

// The character that clears a mark is the one the WALLET board has at that point, at every one
// of the 234 points.
TEST(LostWalletBoard, ClearCharactersMatchTheBoard) {
  test::FakeTerminal f;
  ShowScreen(f.term, "/x/WALLET.ANS", VisitMode::Local);
  for (int letter = 'A'; letter <= 'Z'; ++letter) {
    for (int digit = 1; digit <= 9; ++digit) {
      Spot s = GridSpot(letter, digit);
      std::string_view c = GridCharacter(s);
      ASSERT_EQ(c.size(), 1u);
      EXPECT_EQ(static_cast<uint8_t>(c[0]), LocalGrid(f.term).At(s.row, s.column).ch)
          << char(letter) << digit;
    }
  }
  EXPECT_EQ(GridCharacter({8, 2}), "\xda");
  EXPECT_EQ(GridCharacter({16, 52}), "\xd9");
  EXPECT_EQ(GridCharacter({12, 26}), "\xc5");
}

// The draws were worked out apart from the door's code: from the starting state, at 00:00:00.00
// the owner draw is 0.764 (n = 8), then R and 5; at 00:00:00.02 n = 1, then Y and 7.
// --- Whole hunts -----------------------------------------------------------------------------

// " 16 " padded to 14 bytes, then " 2 ", CR LF: built by hand, not through SpotLine.
std::string Line(const std::string& rowItem, const std::string& columnItem) {
  return rowItem + std::string(14 - rowItem.size(), ' ') + columnItem + "\r\n";
}

class LostWalletGame : public ::testing::Test {
 protected:
  void SetUp() override {
    oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(s.dir);  // SPOTS.DAT lives in the current directory
    SetIdleInterval(s.f.term, 1000);
  }
  void TearDown() override { std::filesystem::current_path(oldCwd); }

  void Type(const std::vector<std::string>& keys) { s.Type(keys); }
  void Play(double seconds) {
    s.f.clock.wall.secondsSinceMidnight = seconds;
    PlayLostWallet(s.f.term, s.rng, s.v);
  }
  const Cell& Local(int row, int column) { return LocalGrid(s.f.term).At(row, column); }
  std::string Spots() { return ReadFile(s.dir + "SPOTS.DAT"); }
  size_t Count(const std::string& needle) {
    std::string sent = s.f.Sent();
    size_t n = 0;
    for (size_t p = sent.find(needle); p != std::string::npos; p = sent.find(needle, p + 1)) ++n;
    return n;
  }

  test::GameSession s;
  std::filesystem::path oldCwd;
};

// Hidden at R5, someone else's: A1, B2, C3 miss, R5 finds it with 171 in the wallet.
TEST_F(LostWalletGame, SomeoneElsesWalletAtTheFourthTryAddsItsContent) {
  Type(Keys({"a1", "b2", "c3", "r5", "\r", "n"}));
  Play(0.0);
  EXPECT_EQ(s.v.playerCash, 671);
  EXPECT_EQ(s.Unread(), 0u);
  EXPECT_EQ(Count("THE WALLET IS FURTHER NORTHEAST"), 3u);
  EXPECT_EQ(Count("CONGRATULATIONS! YOU FOUND IT IN  4 TRIES!"), 1u);
  EXPECT_EQ(Count("THE WALLET WAS NOT YOURS SO YOUR ADDITIONAL CASH =  171"), 1u);
  EXPECT_EQ(Count("PLAY AGAIN? (y/N) "), 1u);

  const test::CallerScreen& caller = s.Caller();
  struct Mark {
    int row, column;
    char mark;
  };
  for (Mark m : {Mark{16, 2, '1'}, Mark{15, 4, '2'}, Mark{14, 6, '3'}, Mark{12, 36, '4'}}) {
    EXPECT_EQ(Local(m.row, m.column).ch, m.mark);
    EXPECT_EQ(Local(m.row, m.column).attr, MakeAttr(4, 0));
    EXPECT_EQ(caller.CodepointAt(m.row, m.column), static_cast<uint32_t>(m.mark));
    EXPECT_EQ(caller.Fg(m.row, m.column), 4);
  }
  // the cash after the find, the wallet shrunk once more (171 x 0.7 = 119.7): money fields end
  // in column 33
  EXPECT_EQ(caller.Text(20, 17, 6), "TESTER");
  EXPECT_EQ(caller.Text(21, 14, 20), ".....$           671");
  EXPECT_EQ(caller.Text(22, 20, 14), "           120");
  EXPECT_EQ(RowText(LocalGrid(s.f.term), 21).substr(13, 20), ".....$           671");

  EXPECT_EQ(Spots(),
            Line(" 16 ", " 2 ") + Line(" 15 ", " 4 ") + Line(" 14 ", " 6 ") + Line(" 12 ", " 36 "));
}

// At 00:00:00.02 the wallet is the caller's own, at Y7: found at the fourth try it holds 171,
// which becomes the whole cash.
TEST_F(LostWalletGame, OwnWalletAtTheFourthTryReplacesTheCash) {
  Type(Keys({"a1", "a2", "a3", "y7", "x", "\r"}));
  Play(0.02);
  EXPECT_EQ(s.v.playerCash, 171);
  EXPECT_EQ(Count("THE WALLET WAS YOURS SO YOUR TOTAL CASH =  171"), 1u);
  EXPECT_EQ(s.Unread(), 0u);
}

TEST_F(LostWalletGame, FoundAtTheFirstTry) {
  Type(Keys({"r5", "\r", "n"}));
  Play(0.0);
  EXPECT_EQ(s.v.playerCash, 1000);
  EXPECT_EQ(Count("CONGRATULATIONS! YOU FOUND IT IN  1 TRIES!"), 1u);
}

TEST_F(LostWalletGame, InvalidCoordinatesRingAndAreAskedAgain) {
  Type(Keys({"a0", "aa", "1a", "a\r", "!"}));
  Type({"*"});
  Play(0.0);
  EXPECT_EQ(s.v.playerCash, 500);
  EXPECT_EQ(s.Unread(), 0u);
  EXPECT_EQ(Count("\x1b[3;41H        <----(try again)      \x1b[3;41H"), 5u);
  EXPECT_EQ(Count("\a"), 5u);
  EXPECT_EQ(Count("Look for wallet at what coordinates? "), 1u);  // the prompt is not redrawn
  EXPECT_EQ(Spots(), "");
}

// Ten tries: A1 to A9, then A1 again; the tenth mark is "*" over the first, and the spot is in
// the file twice.
TEST_F(LostWalletGame, TheTenthMarkIsAStarAndARepeatedSpotCountsTwice) {
  Type(Keys({"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a1"}));
  Type({"*"});
  Play(0.0);
  EXPECT_EQ(s.v.playerCash, 500);  // quitting costs nothing
  EXPECT_EQ(Local(16, 2).ch, '*');
  EXPECT_EQ(Local(8, 2).ch, '9');
  EXPECT_EQ(s.Caller().CodepointAt(16, 2), static_cast<uint32_t>('*'));
  std::string expected;
  for (int d = 1; d <= 9; ++d) expected += Line(" " + std::to_string(17 - d) + " ", " 2 ");
  expected += Line(" 16 ", " 2 ");
  EXPECT_EQ(Spots(), expected);
  // the wallet after ten tries: 14
  EXPECT_EQ(s.Caller().Text(22, 20, 14), "            14");
}

// The first hunt marks the four corners and two edges; "y" clears them back to the grid's own
// characters in green before the second hunt, whose wallet holds the new cash.
TEST_F(LostWalletGame, AnotherHuntRestoresTheGrid) {
  Type(Keys({"a9", "z9", "z1", "a1", "a5", "z5", "m9", "r5", "\r", "y"}));
  Type({"*"});
  Play(0.0);
  EXPECT_EQ(s.v.playerCash, 500 + 41);  // found at the eighth try
  const test::CallerScreen& caller = s.Caller();
  struct Point {
    int row, column;
    const char* ch;
  };
  const Point points[] = {{8, 2, "\xda"},  {8, 52, "\xbf"},  {16, 52, "\xd9"}, {16, 2, "\xc0"},
                          {12, 2, "\xc3"}, {12, 52, "\xb4"}, {8, 26, "\xc2"},  {12, 36, "\xc5"}};
  for (const Point& p : points) {
    EXPECT_EQ(Local(p.row, p.column).ch, static_cast<uint8_t>(p.ch[0])) << p.row << "," << p.column;
    EXPECT_EQ(Local(p.row, p.column).attr, MakeAttr(2, 0));
    EXPECT_EQ(caller.CodepointAt(p.row, p.column),
              test::CallerScreen::Cp437Codepoint(static_cast<uint8_t>(p.ch[0])));
    EXPECT_EQ(caller.Fg(p.row, p.column), 2);
  }
  EXPECT_EQ(caller.Text(22, 20, 14), "           541");  // the second hunt's full wallet
  EXPECT_EQ(Spots(), "");                                // emptied for the second hunt
}

// Another node sharing the current directory empties SPOTS.DAT and writes its own guess while
// this caller reads the find: the marks of this caller's hunt are still cleared.
TEST_F(LostWalletGame, MarksAreClearedWhenAnotherNodeRewroteTheFile) {
  test::HookedLine* line = test::UseHookedLine(s.f);
  Type(Keys({"a1", "b2", "r5", "\r", "y"}));
  Type({"*"});
  line->whenKeysLeft = 2;  // before "y"
  line->action = [&] {
    std::ofstream(s.dir + "SPOTS.DAT", std::ios::binary) << Line(" 8 ", " 52 ");
  };
  Play(0.0);
  ASSERT_TRUE(line->fired);
  EXPECT_EQ(Local(16, 2).ch, 0xc0);
  EXPECT_EQ(Local(15, 4).ch, 0xc5);
  EXPECT_EQ(Local(12, 36).ch, 0xc5);
  EXPECT_EQ(Local(15, 4).attr, MakeAttr(2, 0));
}

// A symbolic link planted as SPOTS.DAT: the door refuses to open it and the file it points to is
// left as it was.
TEST_F(LostWalletGame, ASymbolicLinkAsTheScratchFileIsRefused) {
  s.Write("VICTIM", "precious\r\n");
  ASSERT_TRUE(test::PlantForeignSymlink(s.dir + "VICTIM", s.dir + "SPOTS.DAT"));
  Type(Keys({"a1"}));
  EXPECT_THROW(Play(0.0), RunError);
  EXPECT_EQ(ReadFile(s.dir + "VICTIM"), "precious\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(s.dir + "SPOTS.DAT"));
}

TEST_F(LostWalletGame, NoHuntWithoutMoney) {
  s.v.playerCash = 0;
  Play(0.0);
  EXPECT_FALSE(std::filesystem::exists(s.dir + "SPOTS.DAT"));
  EXPECT_EQ(s.v.playerCash, 0);
}

TEST_F(LostWalletGame, ABillionAtTheStartOfAHuntEntersTheListAndRestartsAt500) {
  s.v.playerCash = 1000000000;
  Type({"\r", "*"});  // the congratulation's pause, then quit
  Play(0.0);
  EXPECT_EQ(s.v.playerCash, 500);
  EXPECT_NE(ReadFile(s.dir + "BILLION.DAT").find("TESTER\r\n"), std::string::npos);
  EXPECT_EQ(s.Caller().Text(22, 20, 14), "           500");
}

// Over the real binary, with the clock standing at midnight so the wallet is someone else's at
// R5: menu "3", a miss, the find, no second hunt, and the balance of 500 + 350 saved on leaving.
TEST(LostWalletDoor, AHuntFromTheMenu) {
  test::DoorOptions o;
  o.env = {{"MOONPURSE_TIME", "03-09-2024 00:00:00.00"}};
  test::RemoteCaller c(o);
  ASSERT_TRUE(c.ReachMenu()) << c.door.received;
  ASSERT_TRUE(c.Answer("Enter the number of your choice:", "3"));
  ASSERT_TRUE(c.Answer("Look for wallet at what coordinates? ", "a1"));
  ASSERT_TRUE(c.Answer("Look for wallet at what coordinates? ", "r5")) << c.door.received;
  ASSERT_TRUE(c.door.WaitForText("[ENTER] ", 5000, c.mark));
  ASSERT_TRUE(c.door.WaitForText("_ ", 5000, c.door.received.find("[ENTER] ", c.mark)));

  test::CallerScreen screen;
  screen.Feed(c.door.received);
  const std::string found = "CONGRATULATIONS! YOU FOUND IT IN  2 TRIES!";
  const std::string owner = "THE WALLET WAS NOT YOURS SO YOUR ADDITIONAL CASH =  350";
  EXPECT_EQ(screen.Text(2, 3, static_cast<int>(found.size())), found);
  EXPECT_EQ(screen.Text(3, 3, static_cast<int>(owner.size())), owner);
  EXPECT_EQ(screen.CodepointAt(16, 2), static_cast<uint32_t>('1'));
  EXPECT_EQ(screen.CodepointAt(12, 36), static_cast<uint32_t>('2'));
  EXPECT_EQ(screen.Fg(12, 36), 4);
  EXPECT_TRUE(screen.Blink(2, 68));  // " press" blinks in red
  EXPECT_NE(c.door.received.find("THE WALLET IS FURTHER NORTHEAST"), std::string::npos);

  c.mark = c.door.received.size();
  c.door.Send("\r");
  ASSERT_TRUE(c.Answer("PLAY AGAIN? (y/N) ", "n"));
  ASSERT_TRUE(c.Answer("Enter the number of your choice:", "7"));
  ASSERT_EQ(c.door.WaitExit(), 0);
  EXPECT_EQ(c.dir.Read("SCORES.DAT").substr(0, 12), "BOB\r\n 850 \r\n");
  EXPECT_EQ(c.dir.Read("SPOTS.DAT"), Line(" 16 ", " 2 ") + Line(" 12 ", " 36 "));
}

}  // namespace
}  // namespace mp
