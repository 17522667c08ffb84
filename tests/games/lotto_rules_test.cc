// Lotto's rules with no terminal: the entry and purchase rules, the six draws from a fixed clock,
// the charge and the payoff, against figures worked out by hand (the draws in a scratch script
// from the random source's formula).
#include "games/lotto_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "common/clock.h"
#include "games/random_source.h"

namespace mp {
namespace {

// An entry needs two characters, so "5" is refused while "05" passes, and its value must lie in 1
// to 44. A trailing non-digit is tolerated ("5A" is taken), a leading one is not ("A5"); a leading
// blank is.
TEST(LottoRules, SetEntries) {
  struct Case {
    const char* entry;
    bool accepted;
  };
  const Case cases[] = {
      {"5", false}, {"05", true},  {"5A", true},  {"5.", true},  {"01", true},
      {"44", true}, {"45", false}, {"00", false}, {"99", false}, {"A5", false},
      {"!", false}, {"", false},   {"-5", false}, {" 7", true},
  };
  for (const Case& c : cases) EXPECT_EQ(SetEntryAccepted(c.entry), c.accepted) << c.entry;
}

// The limit is the cash divided by 5, rounded down and capped at 99: 49 gives 9, and 2000 would
// give 400 but stops at 99. The field is as wide as the limit has digits, so it grows to two
// between 49 and 50.
TEST(LottoRules, PurchaseLimits) {
  struct Case {
    int32_t cash;
    int max, width;
  };
  const Case cases[] = {{40, 8, 1},  {2000, 99, 2}, {5, 1, 1},    {49, 9, 1},
                        {50, 10, 2}, {494, 98, 2},  {495, 99, 2}, {496, 99, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(MaxTickets(c.cash), c.max) << c.cash;
    EXPECT_EQ(TicketFieldWidth(MaxTickets(c.cash)), c.width) << c.cash;
  }
}

// An empty answer buys the maximum, 8 for a cash of 40. Only a plain "0" stops; ".4" asks again
// although its whole part is zero, and so does a number above the limit.
TEST(LottoRules, PurchaseAnswers) {
  struct Case {
    const char* answer;
    int32_t cash;
    PurchaseStep step;
    int tickets;
  };
  const Case cases[] = {
      {"", 40, PurchaseStep::Add, 8},         {"8", 40, PurchaseStep::Add, 8},
      {"9", 40, PurchaseStep::AskAgain, 0},   {"A", 40, PurchaseStep::AskAgain, 0},
      {"0", 40, PurchaseStep::Stop, 0},       {"Q", 40, PurchaseStep::Quit, 0},
      {"-", 40, PurchaseStep::Negative, 0},   {"-3", 2000, PurchaseStep::Negative, 0},
      {"99", 2000, PurchaseStep::Add, 99},    {"", 2000, PurchaseStep::Add, 99},
      {"5.", 2000, PurchaseStep::Add, 5},     {".4", 2000, PurchaseStep::AskAgain, 0},
      {"$", 2000, PurchaseStep::AskAgain, 0},
  };
  for (const Case& c : cases) {
    PurchaseAnswer a = ReadPurchaseAnswer(c.answer, c.cash, MaxTickets(c.cash));
    EXPECT_EQ(a.step, c.step) << c.answer << " with " << c.cash;
    // The count matters only for Add; the zeros in the other rows are fillers and are not
    // compared.
    if (c.step == PurchaseStep::Add) {
      EXPECT_EQ(a.tickets, c.tickets) << c.answer;
    }
  }
}

// The percentage is a base for the number of matches times the tickets, held to 100: 3 matches on
// 2 tickets give 5 x 2 = 10. The wording takes the singular for 0 and 1 matches.
TEST(LottoRules, PayoffPercentAndLine) {
  struct Case {
    int matches, tickets, percent;
    const char* line;
  };
  const Case cases[] = {
      {0, 1, 0, "0 match multiplied by 1 ticket wins 0% of the jackpot"},
      {1, 1, 0, "1 match multiplied by 1 ticket wins 0% of the jackpot"},
      {2, 1, 1, "2 matches multiplied by 1 ticket wins 1% of the jackpot"},
      {3, 2, 10, "3 matches multiplied by 2 tickets wins 10% of the jackpot"},
      {4, 6, 90, "4 matches multiplied by 6 tickets wins 90% of the jackpot"},
      {4, 7, 100, "4 matches multiplied by 7 tickets wins 100% of the jackpot"},  // 105 capped
      {5, 1, 50, "5 matches multiplied by 1 ticket wins 50% of the jackpot"},
      {6, 1, 100, "6 matches multiplied by 1 ticket wins 100% of the jackpot"},
      {2, 400000000, 100, "2 matches multiplied by 400000000 tickets wins 100% of the jackpot"},
  };
  for (const Case& c : cases) {
    int p = PayoffPercent(c.matches, c.tickets);
    EXPECT_EQ(p, c.percent) << c.matches << " x " << c.tickets;
    EXPECT_EQ(PayoffLine(c.matches, c.tickets, p), c.line);
  }
}

// Halves round to the even dollar, so 10,000.5 goes down and 10,001.5 goes up. Drawn numbers are
// padded to two digits because they are compared with the typed entries as text.
TEST(LottoRules, WinsAndDraws) {
  EXPECT_EQ(WinAmount(1, 1000005), 10000);  // 10,000.05
  EXPECT_EQ(WinAmount(1, 1000050), 10000);  // 10,000.5, to the even dollar
  EXPECT_EQ(WinAmount(1, 1000150), 10002);  // 10,001.5
  EXPECT_EQ(WinAmount(100, 1000035), 1000035);
  EXPECT_EQ(WinAmount(0, 1000035), 0);
  EXPECT_EQ(DrawnNumberText(7), "07");
  EXPECT_EQ(DrawnNumberText(10), "10");
  EXPECT_EQ(DrawnNumberText(44), "44");
}

// A jackpot of zero or less refuses the game from 01-01-1991 on; under an earlier date it is
// refilled instead.
TEST(LottoRules, AWonJackpotStopsTheDayFrom1991On) {
  int32_t j = 0;
  EXPECT_TRUE(JackpotGoneForToday(j, "06-15-1992"));
  j = -3;
  EXPECT_TRUE(JackpotGoneForToday(j, "01-01-1991"));
  j = 0;
  EXPECT_FALSE(JackpotGoneForToday(j, "12-31-1990"));
  // The call refills the caller's own variable, so the false result and the new jackpot belong
  // together.
  EXPECT_EQ(j, 1000000);
  j = 5;
  EXPECT_FALSE(JackpotGoneForToday(j, "06-15-1992"));
  EXPECT_EQ(j, 5);
}

// Matches are counted per draw, not per pair: entering "10" twice against two drawn 10s gives 2,
// not 4.
TEST(LottoRules, SixDrawsFromAFixedClock) {
  struct Case {
    double seconds;
    std::array<int, 6> drawn;
    std::array<const char*, 6> entries;
    int matches;
  };
  const Case cases[] = {
      {45296.78, {17, 14, 4, 22, 13, 6}, {"17", "04", "06", "30", "31", "32"}, 3},
      // 10 is drawn twice and counts twice; "5A" and "1." never match
      {3600.5, {14, 10, 1, 18, 10, 2}, {"10", "14", "01", "18", "5A", "1."}, 5},
      {3600.5, {14, 10, 1, 18, 10, 2}, {"10", "10", "44", "43", "42", "41"}, 2},
  };
  for (const Case& c : cases) {
    // A fresh source for each case makes the sequence depend on the clock alone. Within a case the
    // clock stands still, and the source's own state makes the draws differ.
    RandomSource rng;
    FixedClock clock;
    clock.wall.secondsSinceMidnight = c.seconds;
    LottoGame g;
    // Slots 0 to 5 hold the entries and must be filled before the draws are recorded, since each
    // draw is compared with them. Draws 7 to 12 go to the slots after them.
    for (int k = 1; k <= 6; ++k) g.numbers[k - 1] = c.entries[k - 1];
    for (int k = 7; k <= 12; ++k) {
      const int n = DrawNumber(rng, clock);
      EXPECT_EQ(n, c.drawn[k - 7]) << c.seconds << " draw " << k;
      RecordDraw(g, k, n);
    }
    EXPECT_EQ(g.numbers[6], DrawnNumberText(c.drawn[0]));
    EXPECT_EQ(g.matches, c.matches) << c.seconds;
  }
}

// The win is a share of the jackpot with this turn's tickets already in it. In the last row 2000 -
// 15 leaves 1985 and the jackpot is 1,000,015; the win of 150,002 moves from one to the other.
TEST(LottoRules, ChargeAndPayOut) {
  struct Case {
    int32_t cash, jackpot;
    int tickets, matches;
    int percent;
    int32_t cashAfter, jackpotAfter;
  };
  // The tickets are charged first: 5 each from the cash into the jackpot.
  const Case cases[] = {
      {500, 1000000, 1, 2, 1, 10495, 990005},     // 1% of 1,000,005 is 10,000.05
      {500, 1000000, 1, 0, 0, 495, 1000005},      // no match, no win
      {500, 1000045, 1, 2, 1, 10495, 990050},     // 10,000.50 goes to the even dollar
      {2000, 1000000, 7, 4, 100, 1002000, 0},     // 105% capped: the whole jackpot
      {2000, 1000000, 3, 3, 15, 151987, 850013},  // 15% of 1,000,015 is 150,002.25
  };
  for (const Case& c : cases) {
    LottoGame g;
    g.jackpot = c.jackpot;
    // Charging does not add to this count: if it did, the first row would pay 2% instead of 1%.
    g.tickets = c.tickets;
    g.matches = c.matches;
    int32_t cash = c.cash;
    ChargeTickets(cash, g, c.tickets);
    PayOut(cash, g);
    EXPECT_EQ(g.percent, c.percent) << c.matches << " x " << c.tickets;
    EXPECT_EQ(cash, c.cashAfter) << c.matches << " x " << c.tickets;
    EXPECT_EQ(g.jackpot, c.jackpotAfter) << c.matches << " x " << c.tickets;
  }
}

// Each rule must take its figures from the LottoRules passed in, not from the defaults.
TEST(LottoRules, OtherConstantsChangeTheRules) {
  LottoRules r;
  r.ticketPrice = 10;
  r.dailyJackpot = 50000;
  r.highestNumber = 20;
  r.maxPurchase = 3;
  r.basePercent = {0, 2, 4, 8, 16, 32, 64};
  // 40 would buy four at 10 each, but the purchase cap of 3 applies.
  EXPECT_EQ(MaxTickets(40, r), 3);
  EXPECT_EQ(MaxTickets(25, r), 2);
  EXPECT_TRUE(SetEntryAccepted("20", r));
  EXPECT_FALSE(SetEntryAccepted("21", r));
  EXPECT_EQ(ReadPurchaseAnswer("3", 25, 2, r).step, PurchaseStep::AskAgain);  // 25 buys two
  // The base percentages are indexed by matches: one match gives 2, times 3 tickets is 6.
  EXPECT_EQ(PayoffPercent(1, 3, r), 6);
  int32_t cash = 100;
  // A new game's jackpot is zero, so the 20 below is just the two tickets charged.
  LottoGame g;
  ChargeTickets(cash, g, 2, r);
  EXPECT_EQ(cash, 80);
  EXPECT_EQ(g.jackpot, 20);
  int32_t j = 0;
  EXPECT_FALSE(JackpotGoneForToday(j, "12-31-1990", r));
  EXPECT_EQ(j, 50000);
  RandomSource rng;
  FixedClock clock;
  clock.wall.secondsSinceMidnight = 45296.78;
  // The draw is the whole part of R times the highest number, plus 1: 0.3853 x 20 = 7.7 gives 8,
  // where 44 gives 17.
  EXPECT_EQ(DrawNumber(rng, clock, r), 8);  // R = 0.3853 of 20
}

}  // namespace
}  // namespace mp
