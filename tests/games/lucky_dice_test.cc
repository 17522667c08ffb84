// Lucky Dice: sessions played through a fake line with a fixed time
// of day, so that the dice are known (worked out apart from the door's code: at 12:34:56.78 from a
// fresh source the first rolls are 3 2 1, 3 2 1, 3 4 2; at 12:03:28.50 the first roll is 3 3 2).
#include "games/lucky_dice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "games/game_session.h"

namespace mp {
namespace {

using test::CallerScreen;
using test::GameSession;

// The 14-column money field at column 19 of a stats row, without its blanks.
std::string MoneyField(const CallerScreen& c, int row) {
  std::string text = c.Text(row, 19, 14);
  size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? "" : text.substr(start);
}

void Play(GameSession& s, std::initializer_list<std::string> keys) {
  s.f.Type(keys);
  PlayLuckyDice(s.f.term, s.rng, s.v);
  EXPECT_EQ(s.Unread(), 0u);
}

void PlayUntilSilence(GameSession& s, std::initializer_list<std::string> keys) {
  s.f.Type(keys);
  test::PlayUntilSilence([&] { PlayLuckyDice(s.f.term, s.rng, s.v); });
}

std::string Face(int row, int value) {
  return CallerScreen::Utf8FromCp437(kDiceFaces[value - 1][row]);
}

TEST(LuckyDiceGame, BetChangeLuckyNumberChangeAndALossToNothing) {
  GameSession s;
  Play(s, {"B", "-", "5", "\r",  // refused
           "4", "0", "0",        // a bet of 400 out of 500
           "N", "7", "\r", "5",  // 7 and ENTER refused, then 5
           "\r",                 // 3 2 1: no 5, 500 - 400 leaves 100
           "\r"});  // 3 2 1 again: the bet of 400 takes the last 100, and the game ends
  EXPECT_EQ(s.v.playerCash, 0);
  const CallerScreen& c = s.Caller();
  EXPECT_EQ(c.Text(2, 4, 41), "0 DICE MATCHED YOUR NUMBER; YOU LOST $400");
  EXPECT_EQ(MoneyField(c, 20), "0");
  EXPECT_EQ(MoneyField(c, 21), "400");
  EXPECT_EQ(c.Text(22, 18, 4), " 5  ");
  const int faces[] = {3, 2, 1};
  for (int k = 1; k <= 3; ++k)
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(c.Text(13 + r, 48 + 8 * k, 3), Face(r, faces[k - 1]))
          << "die " << k << " row " << r;
      EXPECT_EQ(c.Fg(13 + r, 48 + 8 * k), 0);
      EXPECT_EQ(c.Bg(13 + r, 48 + 8 * k), 7);
    }
}

TEST(LuckyDiceGame, StartShowsTheStatsAndTheCommandPrompt) {
  GameSession s;
  s.v.playerCash = 503;
  PlayUntilSilence(s, {});
  const CallerScreen& c = s.Caller();
  EXPECT_EQ(c.Text(19, 17, 6), "TESTER");
  EXPECT_EQ(MoneyField(c, 20), "503");
  EXPECT_EQ(MoneyField(c, 21), "252");
  EXPECT_EQ(c.Text(22, 18, 2), " 3");
  EXPECT_EQ(c.Text(3, 4, 21), "ENTER YOUR COMMAND : ");
}

TEST(LuckyDiceGame, RefusalsSayTryAgainWhereTheAnswerBegan) {
  {
    GameSession s;
    PlayUntilSilence(s, {"B", "-", "5", "\r"});
    const CallerScreen& c = s.Caller();
    EXPECT_EQ(c.Text(2, 4, 28), "ENTER A NEW BET (0 - 500) : ");
    // the field's first slot is column 33; TRY AGAIN starts there and so does the next field
    EXPECT_EQ(c.Text(2, 33, 27), " _ _ _         <--TRY AGAIN");
    EXPECT_EQ(c.Fg(2, 48), 4);
    EXPECT_NE(s.f.Sent().find('\a'), std::string::npos);
  }
  for (const char* answer : {"7", "\r", "0"}) {
    GameSession s;
    PlayUntilSilence(s, {"N", answer});
    const CallerScreen& c = s.Caller();
    EXPECT_EQ(c.Text(2, 4, 27), "ENTER A NEW NUMBER (1-6) : ");
    EXPECT_EQ(c.Text(2, 46, 12), "<--TRY AGAIN") << answer;
    EXPECT_NE(s.f.Sent().find('\a'), std::string::npos) << answer;
  }
}

TEST(LuckyDiceGame, AWinIsTheBetTimesTheMatchesSquared) {
  struct Case {
    double seconds;
    std::initializer_list<std::string> keys;
    int32_t cash;
    const char* line;
  };
  const Case cases[] = {
      {45296.78, {"X", "\r", "*"}, 1500, "1 DICE MATCHED YOUR NUMBER; YOU WON $500"},  // 3 2 1
      {43408.50, {"\r", "*"}, 3000, "2 DICE MATCHED YOUR NUMBER; YOU WON $2000"},      // 3 3 2
      {45296.78, {"B", "\r", "\r", "*"}, 2000, "1 DICE MATCHED YOUR NUMBER; YOU WON $1000"},
      {45296.78,
       {"B", "9", "9", "9", "9", "\r", "*"},
       2000,
       "1 DICE MATCHED YOUR NUMBER; YOU WON $1000"},
      {45296.78, {"B", "0", "\r", "\r", "*"}, 1000, "1 DICE MATCHED YOUR NUMBER; YOU WON $0"},
      {45296.78, {"N", "4", "\r", "*"}, 500, "0 DICE MATCHED YOUR NUMBER; YOU LOST $500"},
  };
  for (const Case& c : cases) {
    GameSession s;
    s.v.playerCash = 1000;
    s.f.clock.wall.secondsSinceMidnight = c.seconds;
    s.f.Type(c.keys);
    PlayLuckyDice(s.f.term, s.rng, s.v);
    EXPECT_EQ(s.Unread(), 0u) << c.line;
    EXPECT_EQ(s.v.playerCash, c.cash) << c.line;
    EXPECT_EQ(s.Caller().Text(2, 4, static_cast<int>(std::strlen(c.line))), c.line);
  }
}

TEST(LuckyDiceGame, AWinPastTheRangeStopsAtTheLargestBalance) {
  GameSession s;
  s.v.playerCash = 999999999;
  s.f.clock.wall.secondsSinceMidnight = 43408.50;  // 3 3 2
  // all the cash on the dice; two matches would pay 3,999,999,996
  PlayUntilSilence(s, {"B", "\r", "\r"});
  const CallerScreen& c = s.Caller();
  EXPECT_EQ(s.v.playerCash, 500);  // the billionaire check before the next command
  EXPECT_EQ(c.Text(2, 5, 64), "CONGRATULATIONS! You've just been added to the BILLIONAIRE list!");
  EXPECT_NE(s.f.Sent().find("2 DICE MATCHED YOUR NUMBER; YOU WON $1147483648"), std::string::npos);
  EXPECT_EQ(MoneyField(c, 20), "2,147,483,647");
}

TEST(LuckyDiceGame, ABillionaireStartsAgainAt500AndKeepsTheBet) {
  GameSession s;
  s.v.playerCash = 999999000;  // the bet is 499,999,500; one match lifts the cash past a billion
  Play(s, {"\r", "\r", "*"});  // roll, the billionaire's pause prompt, leave
  EXPECT_EQ(s.v.playerCash, 500);
  std::ifstream list(s.dir + "BILLION.DAT");
  std::string name;
  std::getline(list, name);
  EXPECT_EQ(name, "TESTER\r");
  EXPECT_EQ(MoneyField(s.Caller(), 21), "499,999,500");
}

TEST(LuckyDiceGame, NoCashShowsTheBoardAndReturns) {
  GameSession s;
  s.v.playerCash = 0;
  Play(s, {});
  EXPECT_EQ(s.v.playerCash, 0);
  EXPECT_EQ(s.Caller().Text(19, 17, 6), "TESTER");
}

}  // namespace
}  // namespace mp
