// Lost Wallet's rules with no terminal: the hints, the coordinates, the shrinking wallet, the
// owner, letter and digit drawn at a fixed time of day, and a hunt's tries one by one, against
// figures worked out by hand.
#include "games/lost_wallet_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/clock.h"
#include "games/random_source.h"

namespace mp {
namespace {

TEST(LostWalletRules, HintsPointFromTheGuessToTheWallet) {
  struct Case {
    const char* guess;
    const char* hint;
  };
  const Case cases[] = {
      {"C2", "NORTHEAST"}, {"M2", "NORTH"},     {"Q5", "WEST"},
      {"A5", "EAST"},      {"M9", "SOUTH"},     {"Z9", "SOUTHWEST"},
      {"A9", "SOUTHEAST"}, {"Z1", "NORTHWEST"}, {"M5", ""},
  };
  for (const Case& c : cases) {
    WalletHunt h;
    h.hiddenLetter = 'M';
    h.hiddenDigit = 5;
    h.guessLetter = c.guess[0];
    h.guessDigit = c.guess[1] - '0';
    SetHints(h);
    EXPECT_EQ(h.verticalHint + h.horizontalHint, c.hint) << c.guess;
    EXPECT_EQ(WalletFound(h), std::string(c.guess) == "M5") << c.guess;
  }
}

TEST(LostWalletRules, CoordinatesAreALetterThenADigitOneToNine) {
  struct Case {
    const char* answer;
    bool valid;
    int letter = 0, digit = 0;
  };
  const Case cases[] = {
      {"A1", true, 'A', 1}, {"Z9", true, 'Z', 9}, {"M5", true, 'M', 5}, {"A0", false},
      {"AA", false},        {"1A", false},        {"A", false},         {"", false},
      {"A12", false},       {"!", false},         {"$", false},         {"[1", false},
      {"@1", false},        {"A:", false},
  };
  for (const Case& c : cases) {
    const std::optional<Coordinates> at = ParseCoordinates(c.answer);
    ASSERT_EQ(at.has_value(), c.valid) << c.answer;
    if (c.valid) {
      EXPECT_EQ(at->letter, c.letter) << c.answer;
      EXPECT_EQ(at->digit, c.digit) << c.answer;
    }
  }
}

// From 500: 500, 350, 245, 171, 120, 84, 59, 41, 29, 20, 14, then by hand 9.8 -> 10, 6.99 -> 7,
// 4.9 -> 5, and 5 x 0.699999988 = 3.49999994 -> 3 (an exact 0.7 would give 3.5 -> 4). A wallet of
// 1 stays 1 (0.7 rounds up).
TEST(LostWalletRules, WalletAfterEachTry) {
  const int32_t expected[] = {500, 350, 245, 171, 120, 84, 59, 41, 29,
                              20,  14,  10,  7,   5,   3,  2,  1,  1};
  int32_t wallet = 500;
  for (size_t n = 0; n < std::size(expected); ++n) {
    EXPECT_EQ(wallet, expected[n]) << "try " << n + 1;
    wallet = ShrinkWallet(wallet, 500);
  }
  EXPECT_EQ(ShrinkWallet(1000, 500), 0);  // more than the caller holds
  EXPECT_EQ(ShrinkWallet(0, 500), 0);
  // 0.7 x 1,000,000,000 stays exact enough: 699,999,988.08 -> 699,999,988
  EXPECT_EQ(ShrinkWallet(1000000000, 1000000000), 699999988);
}

TEST(LostWalletRules, CashAfterTheFind) {
  EXPECT_EQ(CashAfterFind(500, 171, false), 671);  // fourth try, someone else's
  EXPECT_EQ(CashAfterFind(500, 171, true), 171);   // fourth try, the caller's own
  EXPECT_EQ(CashAfterFind(500, 500, false), 1000);
  EXPECT_EQ(CashAfterFind(500, 500, true), 500);
}

TEST(LostWalletRules, DrawsOwnerLetterAndDigitInThatOrder) {
  FixedClock clock;
  RandomSource rng;
  clock.wall.secondsSinceMidnight = 0.0;
  WalletHunt h = DrawHunt(rng, clock, 500);
  EXPECT_FALSE(h.walletIsYours);
  EXPECT_EQ(h.ownerText, "NOT YOURS");
  EXPECT_EQ(h.cashKindText, "ADDITIONAL");
  EXPECT_EQ(h.hiddenLetter, 'R');
  EXPECT_EQ(h.hiddenDigit, 5);
  EXPECT_EQ(h.walletCash, 500);
  EXPECT_EQ(h.tries, 1);

  RandomSource rng2;
  clock.wall.secondsSinceMidnight = 0.02;
  h = DrawHunt(rng2, clock, 80);
  EXPECT_TRUE(h.walletIsYours);
  EXPECT_EQ(h.ownerText, "YOURS");
  EXPECT_EQ(h.cashKindText, "TOTAL");
  EXPECT_EQ(h.hiddenLetter, 'Y');
  EXPECT_EQ(h.hiddenDigit, 7);
}

// A hunt at 12:34:56.78 from a fresh source hides someone else's wallet at H1 (worked out in a
// scratch script from the random source's formula); each try shrinks its 500 by 0.7.
TEST(LostWalletRules, AHuntTryByTry) {
  FixedClock clock;
  clock.wall.secondsSinceMidnight = 45296.78;
  RandomSource rng;
  WalletHunt h = DrawHunt(rng, clock, 500);
  ASSERT_EQ(h.hiddenLetter, 'H');
  ASSERT_EQ(h.hiddenDigit, 1);
  ASSERT_FALSE(h.walletIsYours);
  struct Try {
    char letter;
    int digit;
    const char* hint;  // vertical, then horizontal
    bool found;
    int32_t cash, wallet;
    int tries;
  };
  const Try tries[] = {
      {'A', 9, "SOUTHEAST", false, 500, 350, 2},
      {'Z', 1, "WEST", false, 500, 245, 3},
      {'H', 5, "SOUTH", false, 500, 171, 4},  // 245 x 0.699999988 is 171.499997
      {'H', 1, "", true, 671, 120, 5},        // 171 added, then the wallet shrinks again
  };
  int32_t cash = 500;
  for (const Try& t : tries) {
    h.guessLetter = t.letter;
    h.guessDigit = t.digit;
    const bool found = JudgeGuess(h);
    EXPECT_EQ(found, t.found) << t.letter << t.digit;
    EXPECT_EQ(h.verticalHint + h.horizontalHint, t.hint) << t.letter << t.digit;
    EndTry(h, cash, found);
    EXPECT_EQ(cash, t.cash) << t.letter << t.digit;
    EXPECT_EQ(h.walletCash, t.wallet) << t.letter << t.digit;
    EXPECT_EQ(h.tries, t.tries) << t.letter << t.digit;
  }
  WalletRules always;
  always.ownWalletOdds = 1;
  always.shrink = 0.5f;
  RandomSource again;
  h = DrawHunt(again, clock, 500, always);
  EXPECT_TRUE(h.walletIsYours);
  EXPECT_EQ(h.ownerText, "YOURS");
  EXPECT_EQ(ShrinkWallet(500, 500, always), 250);
}

}  // namespace
}  // namespace mp
