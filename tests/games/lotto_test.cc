// Lotto: JACKPOT.DAT and whole games played on a fake
// line with a fixed clock against a data directory of their own.
#include "games/lotto.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "games/game_session.h"
#include "games/jackpot_file.h"
#include "support/hooked_line.h"
#include "support/remote_caller.h"

namespace mp {
namespace {

using test::Keys;
using test::ReadFile;

TEST(JackpotFile, TheLine) {
  // the blank, seven digits, a blank, five more blanks, the date, CR LF
  EXPECT_EQ(JackpotLine(1000005, "06-15-1992"),
            " 1000005 " + std::string(5, ' ') + "06-15-1992\r\n");
  EXPECT_EQ(JackpotLine(0, "03-09-2024"), " 0 " + std::string(11, ' ') + "03-09-2024\r\n");
  EXPECT_EQ(JackpotLine(2147483647, "03-09-2024"),
            " 2147483647 " + std::string(2, ' ') + "03-09-2024\r\n");
}

TEST(JackpotFile, TheJackpotAGameStartsWith) {
  const std::string today = "03-09-2024";
  struct Case {
    const char* label;
    std::optional<std::string> content;
    int32_t jackpot;
  };
  const Case cases[] = {
      {"no file", std::nullopt, 1000000},
      {"yesterday", " 3456780      03-08-2024\r\n", 1000000},
      {"today", " 3456780      03-09-2024\r\n", 3456780},
      {"today, won", " 0            03-09-2024\r\n", 0},
      {"today, negative", "-5            03-09-2024\r\n", 0},
      {"yesterday, won", " 0            03-08-2024\r\n", 1000000},
      {"comma separated, bare LF", "1234,03-09-2024\n", 1234},
  };
  for (const Case& c : cases) EXPECT_EQ(StartingJackpot(c.content, today), c.jackpot) << c.label;
  EXPECT_THROW(StartingJackpot(std::string(""), today), RunError);
  EXPECT_THROW(StartingJackpot(std::string(" 5 \r\n"), today), RunError);
}

// A save applies the turn's change to today's file, so another node's tickets and wins since this
// game read the file are kept; another day's file (or none) is replaced by the game's jackpot.
TEST(JackpotFile, TheJackpotATurnSaves) {
  const std::string today = "03-09-2024";
  EXPECT_EQ(JackpotToSave(" 1200000      03-09-2024\r\n", today, 1000010, 10), 1200010);
  EXPECT_EQ(JackpotToSave(" 1200000      03-09-2024\r\n", today, 990005, -9995), 1190005);
  EXPECT_EQ(JackpotToSave(" 1200000      03-08-2024\r\n", today, 1000010, 10), 1000010);
  EXPECT_EQ(JackpotToSave(std::nullopt, today, 1000010, 10), 1000010);
  // somebody else emptied it meanwhile: never below 0
  EXPECT_EQ(JackpotToSave(" 0            03-09-2024\r\n", today, 0, -1000000), 0);
}

// --- Whole games -----------------------------------------------------------------------------

// The draws were worked out apart from the door's code: from the starting state at 00:00:00.30
// (six reseeds from the same clock value) they are 05 02 36 10 01 38.
class LottoPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    s.f.clock.wall = {2024, 3, 9, 0.30};
    SetIdleInterval(s.f.term, 1000);
  }
  void Type(const std::vector<std::string>& keys) { s.Type(keys); }
  void Play() { PlayLotto(s.f.term, s.rng, s.v); }
  std::string Jackpot() { return ReadFile(s.dir + "JACKPOT.DAT"); }
  size_t Count(const std::string& needle) {
    std::string sent = s.f.Sent();
    size_t n = 0;
    for (size_t p = sent.find(needle); p != std::string::npos; p = sent.find(needle, p + 1)) ++n;
    return n;
  }

  test::GameSession s;
};

// "5" alone is refused; "05" matches the drawn 05; "5A" is taken and never matches; 36 matches.
// Two matches on one ticket win 1 % of 1,000,005: 10,000.
TEST_F(LottoPlay, TwoMatchesOnOneTicketWinOnePercent) {
  Type(Keys({"5\r", "05", "5a", "36", "40", "41", "42", "n"}));
  Play();
  EXPECT_EQ(s.Unread(), 0u);
  EXPECT_EQ(Count("2 matches multiplied by 1 ticket wins 1% of the jackpot"), 1u);
  EXPECT_EQ(Count("Enter set # 1 :"), 2u);  // the refused "5" is asked again
  EXPECT_EQ(s.v.playerCash, 500 - 5 + 10000);
  EXPECT_EQ(Jackpot(), " 990005 " + std::string(6, ' ') + "03-09-2024\r\n");

  const test::CallerScreen& c = s.Caller();
  EXPECT_EQ(c.Text(13, 45, 27), "05 - 5A - 36 - 40 - 41 - 42");
  EXPECT_EQ(c.Text(16, 45, 27), "05 - 02 - 36 - 10 - 01 - 38");
  EXPECT_EQ(c.Text(20, 19, 6), "TESTER");
  EXPECT_EQ(c.Text(21, 21, 14), "        10,495");
  EXPECT_EQ(c.Text(22, 21, 14), "       990,005");
  EXPECT_EQ(c.Fg(21, 30), 0);
  EXPECT_EQ(c.Bg(21, 30), 7);
}

// Six more tickets make seven; four matches pay 4 x 15 = 105 %, capped at 100 %: the whole
// jackpot of 1,000,035, the game over, no play-again question.
TEST_F(LottoPlay, FourMatchesOnSevenTicketsCleanOutTheJackpot) {
  Type(Keys({"$", "6\r", "05", "02", "36", "10", "40", "41", "\r"}));
  Play();
  EXPECT_EQ(s.Unread(), 0u);
  EXPECT_EQ(Count("YOU NOW HAVE 7 TICKETS..." + std::string(30, ' ')), 1u);
  EXPECT_EQ(Count("4 matches multiplied by 7 tickets wins 100% of the jackpot"), 1u);
  EXPECT_EQ(Count("GAME OVER!!  YOU CLEANED OUT THE WHOLE JACKPOT! "), 1u);
  EXPECT_EQ(Count("Buy another ticket?"), 0u);
  EXPECT_EQ(s.v.playerCash, 500 - 35 + 1000035);
  EXPECT_EQ(Jackpot(), " 0 " + std::string(11, ' ') + "03-09-2024\r\n");

  // the next caller that day is refused before paying anything
  test::GameSession next;
  next.Write("JACKPOT.DAT", Jackpot());
  next.f.clock.wall = s.f.clock.wall;
  next.f.line->incoming.push_back("\r");
  PlayLotto(next.f.term, next.rng, next.v);
  EXPECT_EQ(next.v.playerCash, 500);
  EXPECT_NE(next.f.Sent().find("SOMEBODY ALREADY WON TODAY'S JACKPOT! TRY AGAIN TOMORROW."),
            std::string::npos);
}

TEST_F(LottoPlay, TodaysEmptyJackpotRefusesTheGame) {
  s.Write("JACKPOT.DAT", " 0            03-09-2024\r\n");
  Type({"\r"});
  Play();
  EXPECT_EQ(s.Unread(), 0u);
  EXPECT_EQ(s.v.playerCash, 500);
  EXPECT_EQ(Count("SOMEBODY ALREADY WON TODAY'S JACKPOT! TRY AGAIN TOMORROW."), 1u);
  EXPECT_EQ(Jackpot(), " 0            03-09-2024\r\n");
}

// Yesterday's 3,456,780 is forgotten: the first ticket shows 1,000,005. "*" leaves at once; the
// $5 are gone and the file keeps what it had.
TEST_F(LottoPlay, YesterdaysJackpotStartsAgainAtAMillion) {
  s.Write("JACKPOT.DAT", " 3456780      03-08-2024\r\n");
  Type({"*"});
  Play();
  EXPECT_EQ(s.Unread(), 0u);
  EXPECT_EQ(s.Caller().Text(22, 21, 14), "     1,000,005");
  EXPECT_EQ(s.v.playerCash, 495);
  EXPECT_EQ(Jackpot(), " 3456780      03-08-2024\r\n");
}

// Cash 45: after the first ticket "$" offers 1-8 in a one-character field; ENTER alone buys all 8.
TEST_F(LottoPlay, APurchaseOffersWhatTheCashAffords) {
  s.v.playerCash = 45;
  Type(Keys({"$", "\r", "*"}));
  Play();
  EXPECT_EQ(s.Unread(), 0u);
  EXPECT_EQ(Count("HOW MANY ADDITIONAL TICKETS?  (1-8) :     "), 1u);
  EXPECT_EQ(Count("YOU NOW HAVE 9 TICKETS..."), 1u);
  EXPECT_EQ(s.v.playerCash, 0);
  EXPECT_EQ(s.Caller().Text(22, 21, 14), "     1,000,045");
}

// One key fills a one-character field: "$", "8" buys 8 at once, and the "0" that follows is
// already the first set's.
TEST_F(LottoPlay, AOneCharacterFieldEndsAtOneKey) {
  s.v.playerCash = 45;
  Type(Keys({"$8", "0", "*"}));
  Play();
  EXPECT_EQ(s.Unread(), 0u);
  EXPECT_EQ(s.v.playerCash, 0);
  EXPECT_EQ(Count("YOU NOW HAVE 9 TICKETS..."), 1u);
}

// Cash 2,000: 99 tickets for 495; a second "$" offers 99 again and charges only what it adds;
// "$" then "0" adds nothing.
TEST_F(LottoPlay, PurchasesChargeOnlyWhatTheyAdd) {
  s.v.playerCash = 2000;
  Type(Keys({"$99", "$1\r", "$0\r", "*"}));
  Play();
  EXPECT_EQ(s.Unread(), 0u);
  EXPECT_EQ(Count("(1-99) :     "), 3u);
  EXPECT_EQ(Count("YOU NOW HAVE 100 TICKETS..."), 1u);
  EXPECT_EQ(Count("YOU NOW HAVE 101 TICKETS..."), 2u);
  EXPECT_EQ(s.v.playerCash, 2000 - 5 - 495 - 5);
}

TEST_F(LottoPlay, ANegativeNumberOfTicketsIsRefused) {
  s.v.playerCash = 2000;
  Type(Keys({"$-\r", "\r", "*"}));
  Play();
  EXPECT_EQ(s.Unread(), 0u);
  EXPECT_EQ(Count("YOU CAN'T BUY A NEGATIVE NUMBER OF TICKETS!"), 1u);
  EXPECT_EQ(Count("YOU NOW HAVE 1 TICKETS..."), 1u);
  EXPECT_EQ(s.v.playerCash, 1995);
}

// With nothing left after the first ticket, "$" says so and the entry starts again at set 1.
TEST_F(LottoPlay, NoMoneyForMoreTicketsRestartsTheEntry) {
  s.v.playerCash = 5;
  Type(Keys({"12", "$", "\r", "*"}));
  Play();
  EXPECT_EQ(s.Unread(), 0u);
  EXPECT_EQ(Count("SORRY, YOU DON'T HAVE ENOUGH MONEY..."), 1u);
  EXPECT_EQ(Count("You must enter SIX SETS of 2 digit numbers (01-44)"), 2u);
  EXPECT_EQ(Count("Enter set # 1 :"), 2u);
}

TEST_F(LottoPlay, TooLittleCashForATicket) {
  s.v.playerCash = 4;
  Type({"\r"});
  Play();
  EXPECT_EQ(s.v.playerCash, 4);
  EXPECT_EQ(Count("SORRY, YOU DON'T HAVE ENOUGH MONEY TO BUY A TICKET."), 1u);
  EXPECT_FALSE(std::filesystem::exists(s.dir + "JACKPOT.DAT"));
}

TEST_F(LottoPlay, QuittingInThePurchaseLeavesTheGame) {
  Type(Keys({"$q\r"}));
  Play();
  EXPECT_EQ(s.Unread(), 0u);
  EXPECT_EQ(s.v.playerCash, 495);
  EXPECT_FALSE(std::filesystem::exists(s.dir + "JACKPOT.DAT"));
}

TEST_F(LottoPlay, ABillionaireIsListedAndPaysTheTicketFrom500) {
  s.v.playerCash = 1000000000;
  Type({"\r", "*"});
  Play();
  EXPECT_EQ(s.v.playerCash, 495);
  EXPECT_NE(ReadFile(s.dir + "BILLION.DAT").find("TESTER\r\n03-09-2024\r\n"), std::string::npos);
}

// Another node sells tickets while this caller decides whether to play on: the save adds this
// turn's $5 to the jackpot as the file then holds it, instead of writing back its own stale
// figure. No lock is held while the game waits for the caller.
TEST_F(LottoPlay, ASaveKeepsAnotherNodesTicketsAndHoldsNoLockWhileWaiting) {
  test::HookedLine* line = test::UseHookedLine(s.f);
  Type(Keys({"40", "41", "42", "43", "44", "39", "n"}));  // no match
  bool lockFree = false;
  line->whenKeysLeft = 1;  // before "n"
  line->action = [&] {
    std::ofstream(s.dir + "JACKPOT.DAT", std::ios::binary) << " 2000000      03-09-2024\r\n";
    int fd = ::open((s.dir + "JACKPOT.DAT.LCK").c_str(), O_RDWR | O_CREAT, 0644);
    lockFree = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
  };
  Play();
  ASSERT_TRUE(line->fired);
  EXPECT_TRUE(lockFree);
  EXPECT_EQ(Count("0 match multiplied by 1 ticket wins 0% of the jackpot"), 1u);
  EXPECT_EQ(Jackpot(), " 2000005 " + std::string(5, ' ') + "03-09-2024\r\n");
}

// The second turn plays against the jackpot as saved: 1,000,005 after the first, 1,000,010 shown
// once the second ticket is bought.
TEST_F(LottoPlay, TheNextTurnBuysIntoTheSavedJackpot) {
  Type(Keys({"40", "41", "42", "43", "44", "39", "y", "*"}));
  Play();
  EXPECT_EQ(s.Unread(), 0u);
  EXPECT_EQ(Jackpot(), " 1000005 " + std::string(5, ' ') + "03-09-2024\r\n");
  EXPECT_EQ(s.Caller().Text(22, 21, 14), "     1,000,010");
  EXPECT_EQ(s.v.playerCash, 490);
}

// Over the real binary at 00:00:00.30 (draws 05 02 36 10 01 38): menu "4", two matches on one
// ticket, no second ticket; the jackpot file and the balance as the turn left them.
TEST(LottoDoor, ATurnFromTheMenu) {
  test::DoorOptions o;
  o.env = {{"MOONPURSE_TIME", "03-09-2024 00:00:00.30"}};
  test::RemoteCaller c(o);
  ASSERT_TRUE(c.ReachMenu()) << c.door.received;
  ASSERT_TRUE(c.Answer("Enter the number of your choice:", "4"));
  const char* sets[] = {"05", "02", "40", "41", "42", "43"};
  for (int k = 1; k <= 6; ++k)
    ASSERT_TRUE(c.Answer("Enter set # " + std::to_string(k) + " :", sets[k - 1])) << k;
  ASSERT_TRUE(c.door.WaitForText("Buy another ticket? (Y/n)  ", 5000, c.mark));
  ASSERT_TRUE(c.door.WaitForText("_ ", 5000, c.door.received.find("Buy another", c.mark)));

  test::CallerScreen screen;
  screen.Feed(c.door.received);
  EXPECT_EQ(screen.Text(2, 4, 55), "2 matches multiplied by 1 ticket wins 1% of the jackpot");
  EXPECT_EQ(screen.Text(13, 45, 27), "05 - 02 - 40 - 41 - 42 - 43");
  EXPECT_EQ(screen.Text(16, 45, 27), "05 - 02 - 36 - 10 - 01 - 38");
  EXPECT_EQ(screen.Text(21, 21, 14), "        10,495");
  EXPECT_EQ(screen.Text(22, 21, 14), "       990,005");

  ASSERT_TRUE(c.Answer("Buy another ticket? (Y/n)  ", "n"));
  ASSERT_TRUE(c.Answer("Enter the number of your choice:", "7"));
  ASSERT_EQ(c.door.WaitExit(), 0);
  EXPECT_EQ(c.dir.Read("JACKPOT.DAT"), " 990005 " + std::string(6, ' ') + "03-09-2024\r\n");
  EXPECT_EQ(c.dir.Read("SCORES.DAT").substr(0, 14), "BOB\r\n 10495 \r\n");
}

}  // namespace
}  // namespace mp
