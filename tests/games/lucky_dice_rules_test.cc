// Lucky Dice's rules with no terminal: the settlement of a roll, the dice drawn at a fixed time of
// day (worked out apart from the door's code, in a scratch script from the random source's
// formula), the lucky number's answers and the game's start.
#include "games/lucky_dice_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "common/clock.h"
#include "games/random_source.h"

namespace mp {
namespace {

TEST(LuckyDiceRules, RollSettlement) {
  struct Case {
    int32_t cash, bet;
    int matches;
    bool won;
    int32_t amount, after;
  };
  const Case cases[] = {
      {1000, 250, 0, false, 250, 750},
      {1000, 250, 1, true, 250, 1250},
      {1000, 250, 2, true, 1000, 2000},
      {1000, 250, 3, true, 2250, 3250},
      {1000, 0, 3, true, 0, 1000},
      {500, 400, 0, false, 400, 100},  // the bet outlives the cash that set it
      {100, 400, 0, false, 400, 0},    // never below 0
      {400, 400, 0, false, 400, 0},
      // wins that would leave the signed 32-bit range stop the balance at 2,147,483,647
      {999999999, 999999999, 2, true, 1147483648, 2147483647},
      {500, 900000000, 3, true, 2147483147, 2147483647},
      {1, 536870912, 2, true, 2147483646, 2147483647},
      {2147483647, 10, 1, true, 0, 2147483647},
      {0, 238609294, 3, true, 2147483646, 2147483646},  // the largest bet whose triple still fits
  };
  for (const Case& c : cases) {
    const RollSettlement s = SettleRoll(c.cash, c.bet, c.matches);
    EXPECT_EQ(s.won, c.won) << c.cash << " " << c.bet << " x" << c.matches;
    EXPECT_EQ(s.amount, c.amount) << c.cash << " " << c.bet << " x" << c.matches;
    EXPECT_EQ(s.cash, c.after) << c.cash << " " << c.bet << " x" << c.matches;
  }
}

TEST(LuckyDiceRules, RollsFromAFixedClock) {
  struct Case {
    double seconds;
    int16_t lucky;
    std::array<std::array<int16_t, 3>, 3> rolls;  // three rolls in a row from a fresh source
    std::array<int16_t, 3> matching;
  };
  const Case cases[] = {
      {45296.78, 3, {{{3, 2, 1}, {3, 2, 1}, {3, 4, 2}}}, {1, 1, 1}},
      {45296.78, 2, {{{3, 2, 1}, {3, 2, 1}, {3, 4, 2}}}, {1, 1, 1}},
      {45296.78, 5, {{{3, 2, 1}, {3, 2, 1}, {3, 4, 2}}}, {0, 0, 0}},
      {3600.5, 2, {{{2, 2, 1}, {3, 2, 1}, {}}}, {2, 1, 0}},
      {43408.50, 3, {{{3, 3, 2}, {}, {}}}, {2, 0, 0}},
  };
  for (const Case& c : cases) {
    RandomSource rng;
    FixedClock clock;
    clock.wall.secondsSinceMidnight = c.seconds;
    DiceGame g;
    g.luckyNumber = c.lucky;
    for (size_t roll = 0; roll < 3 && c.rolls[roll][0] != 0; ++roll) {
      RollDice(g, rng, clock);
      EXPECT_EQ(g.diceValues, c.rolls[roll]) << c.seconds << " roll " << roll;
      EXPECT_EQ(g.matchingDice, c.matching[roll]) << c.seconds << " roll " << roll;
    }
  }
}

TEST(LuckyDiceRules, LuckyNumberAnswersAndTheStart) {
  struct Case {
    const char* answer;
    std::optional<int16_t> number;
  };
  const Case cases[] = {{"1", 1},
                        {"6", 6},
                        {"0", std::nullopt},
                        {"7", std::nullopt},
                        {"", std::nullopt},
                        {"*", std::nullopt},
                        {"A", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(LuckyNumberFromAnswer(c.answer), c.number) << c.answer;

  const DiceGame g = StartDice(501);
  EXPECT_EQ(g.bet, 250);
  EXPECT_EQ(g.luckyNumber, 3);
  DiceRules r;
  r.luckyNumber = 6;
  r.multiplier = {0, 2, 3, 10};
  EXPECT_EQ(StartDice(503, r).bet, 252);
  EXPECT_EQ(StartDice(503, r).luckyNumber, 6);
  EXPECT_EQ(SettleRoll(1000, 100, 1, r).cash, 1200);
  EXPECT_EQ(SettleRoll(1000, 100, 3, r).amount, 1000);
  EXPECT_EQ(SettleRoll(1000, 100, 0, r).cash, 900);
}

}  // namespace
}  // namespace mp
