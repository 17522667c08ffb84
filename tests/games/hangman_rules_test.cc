// Hangman's rules with no terminal: the bet and the shrinking payoff, letters found, repeated and
// missed with the figure's pieces, the word guessed whole and the settlements, against figures
// worked out by hand.
#include "games/hangman_rules.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "games/bet_rules.h"

namespace mp {
namespace {

TEST(HangmanRules, PayoffShrinksByAFifthPerMiss) {
  const int32_t from100[] = {100, 80, 64, 51, 41, 33, 26, 21, 17};
  int32_t payoff = 100;
  for (size_t k = 1; k < std::size(from100); ++k) {
    payoff = NextPayoff(payoff);
    EXPECT_EQ(payoff, from100[k]) << "after " << k << " misses";
  }
  struct Case {
    int32_t before, after;
  };
  const Case cases[] = {
      {999999999, 800000011},  // 0.8 in single precision is a little above 0.8
      {2, 2},                  // 1.6 rounds up again
      {1, 1},                  // 0.8 too
      {0, 0},
      {5, 4},
      {10, 8},  // 8.0000001
  };
  for (const Case& c : cases) EXPECT_EQ(NextPayoff(c.before), c.after) << c.before;
}

TEST(HangmanRules, DefaultBetIsHalfTheCashHalvesToEven) {
  struct Case {
    int32_t cash, bet;
  };
  const Case cases[] = {{501, 250}, {503, 252}, {500, 250}, {1, 0}, {3, 2}, {999999999, 500000000}};
  for (const Case& c : cases) EXPECT_EQ(DefaultBet(c.cash), c.bet) << c.cash;
}

TEST(BetRules, AnswersToANewBet) {
  struct Case {
    const char* answer;
    int32_t cash, bet;
    bool accepted;
  };
  const Case cases[] = {
      {"", 500, 500, true},      {"600", 500, 500, true},   {"500", 500, 500, true},
      {"250.5", 500, 250, true}, {"251.5", 500, 252, true}, {"0", 500, 0, true},
      {"A", 500, 0, true},       {"*", 500, 0, true},       {"-5", 500, -5, false},
      {" 7", 500, 7, true},      {"", 0, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BetFromAnswer(c.answer, c.cash), c.bet) << c.answer << " of " << c.cash;
    EXPECT_EQ(BetAccepted(c.bet, c.cash), c.accepted) << c.answer << " of " << c.cash;
  }
}

// One game on "MOON" from a balance of 501, guess by guess: what each guess leaves behind.
TEST(HangmanRules, AGameGuessByGuess) {
  struct Step {
    char letter;
    LetterKind kind;
    const char* mask;
    const char* misses;
    int guessesLeft;
    int32_t payoff;
    bool duplicate;  // for a wrong letter: it was typed before
  };
  const Step steps[] = {
      {'X', LetterKind::Wrong, "____", "X", 8, 200, false},   // 250 x 0.8
      {'O', LetterKind::Hidden, "_OO_", "X", 8, 200, false},  // both places at once
      {'O', LetterKind::Found, "_OO_", "X", 8, 200, false},   // nothing changes
      {'X', LetterKind::Wrong, "_OO_", "XX", 7, 160, true},   // a repeat costs a guess again
      {'M', LetterKind::Hidden, "MOO_", "XX", 7, 160, false},
      {'N', LetterKind::Hidden, "MOON", "XX", 7, 160, false},
  };
  HangmanGame g;
  StartHangmanGame(g, 501, "moon");
  EXPECT_EQ(g.word, "MOON");
  EXPECT_EQ(g.bet, 250);
  EXPECT_EQ(g.payoff, 250);
  EXPECT_FALSE(GameStarted(g));
  for (const Step& s : steps) {
    const LetterKind kind = KindOfLetter(g, s.letter);
    EXPECT_EQ(kind, s.kind) << s.letter;
    if (kind == LetterKind::Hidden) {
      int revealed = 0;
      while (RevealNext(g, s.letter)) ++revealed;
      EXPECT_EQ(revealed, s.letter == 'O' ? 2 : 1);
    }
    if (kind == LetterKind::Wrong) Miss(g, s.letter);
    EXPECT_EQ(g.mask, s.mask) << s.letter;
    EXPECT_EQ(g.misses, s.misses) << s.letter;
    EXPECT_EQ(g.guessesLeft, s.guessesLeft) << s.letter;
    EXPECT_EQ(g.payoff, s.payoff) << s.letter;
    if (kind == LetterKind::Wrong) {
      EXPECT_EQ(g.duplicateMiss, s.duplicate) << s.letter;
    }
  }
  EXPECT_TRUE(GameStarted(g));
  EXPECT_EQ(std::string(g.figurePieces.begin(), g.figurePieces.begin() + 3), "\xdf\xdb ");
  EXPECT_TRUE(AllFound(g));
  int32_t cash = 501;
  SettleByLetters(cash, g);
  EXPECT_EQ(cash, 661);
}

TEST(HangmanRules, NineMissesHangWithEveryPieceInOrder) {
  HangmanGame g;
  StartHangmanGame(g, 200, "ZZ");
  for (char c : std::string("ABCDEFGHI")) Miss(g, c);
  EXPECT_EQ(g.guessesLeft, 0);
  EXPECT_EQ(g.payoff, 14);  // 100, 80, 64, 51, 41, 33, 26, 21, 17, 14
  EXPECT_EQ(std::string(g.figurePieces.begin(), g.figurePieces.end()),
            "\xdf\xdb\xc1/\\\xda\xbf\xd9\xc0");
  EXPECT_FALSE(AllFound(g));
  int32_t cash = 200;
  SettleByLetters(cash, g);
  EXPECT_EQ(cash, 100);
  EXPECT_EQ(FirstUntriedLetter(g), "J");
}

TEST(HangmanRules, TheWordGuessedWholeAndTheQuit) {
  struct Case {
    const char* answer;
    int32_t cashAfter;
    int64_t won;
  };
  // On "MOON" with a balance of 1000: bet 500, one miss made, payoff 400.
  const Case cases[] = {
      {"MOON", 1450, 450},  // the payoff and the $50 bonus
      {"MOO", 500, 0},     {"", 500, 0}, {"*", 500, 0}, {"MOONS", 500, 0},
  };
  for (const Case& c : cases) {
    HangmanGame g;
    StartHangmanGame(g, 1000, "MOON");
    Miss(g, 'X');
    int32_t cash = 1000;
    EXPECT_EQ(SettleWordGuess(cash, g, c.answer), c.won) << c.answer;
    EXPECT_EQ(cash, c.cashAfter) << c.answer;
  }
  HangmanGame g;
  StartHangmanGame(g, 1000, "MOON");
  HangmanRules bigger;
  bigger.wordBonus = 1000;
  int32_t cash = 1000;
  EXPECT_EQ(SettleWordGuess(cash, g, "MOON", bigger), 1500);
  ForfeitBet(cash, g);
  EXPECT_EQ(cash, 2000);
}

TEST(HangmanRules, GuessKeysAndTheFirstUntriedLetter) {
  for (const char* key : {"A", "Z", "*", "!", "$"}) EXPECT_TRUE(IsGuessKey(key)) << key;
  for (const char* key : {"", "a", "1", "AB", " ", "?"}) EXPECT_FALSE(IsGuessKey(key)) << key;
  HangmanGame g;
  StartHangmanGame(g, 100, "CAB");
  EXPECT_EQ(FirstUntriedLetter(g), "A");
  while (RevealNext(g, 'A')) {
  }
  EXPECT_EQ(FirstUntriedLetter(g), "B");  // a found letter is skipped
  StartHangmanGame(g, 100, "DOG");
  Miss(g, 'A');
  Miss(g, 'B');
  EXPECT_EQ(FirstUntriedLetter(g), "C");  // and so is a wrong one
}

}  // namespace
}  // namespace mp
