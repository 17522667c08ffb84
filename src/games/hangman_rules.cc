// Hangman's guesses, payoff and settlements over the game's state.
#include "games/hangman_rules.h"

#include <algorithm>

#include "common/numbers.h"
#include "common/text.h"
#include "games/bet_rules.h"

namespace mp {

namespace {

// Upper case only: a typed "a" is refused unless the caller has raised it first.
constexpr std::string_view kGuessKeys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ*!$";

}  // namespace

void StartHangmanGame(HangmanGame& g, int32_t cash, std::string_view word) {
  g.nextPiece = 0;
  g.firstTurn = true;
  g.guessesLeft = kGuesses;
  g.bet = DefaultBet(cash);
  // The payoff starts equal to the bet, so finding every letter without a miss wins exactly the
  // bet.
  g.payoff = g.bet;
  g.figurePieces.fill(' ');
  g.word = UpperAscii(std::string(word));
  // unrevealed and mask stay the same length and change together: a place holds its letter in one
  // of them at a time.
  g.unrevealed = g.word;
  g.mask.assign(g.word.size(), '_');
  g.misses.clear();
}

int32_t NextPayoff(int32_t payoff, const HangmanRules& rules) {
  return std::max(0, RoundHalfEven(payoff * static_cast<double>(rules.payoffShrink)));
}

bool IsGuessKey(std::string_view guess) {
  return guess.size() == 1 && kGuessKeys.find(guess[0]) != std::string_view::npos;
}

std::string FirstUntriedLetter(const HangmanGame& g) {
  for (char c = 'A'; c <= 'Z'; ++c)
    if (g.misses.find(c) == std::string::npos && g.mask.find(c) == std::string::npos)
      return std::string(1, c);
  return "";
}

LetterKind KindOfLetter(const HangmanGame& g, char letter) {
  // Hidden is tested first because a letter partly revealed is in both strings and must still
  // count as hidden.
  if (g.unrevealed.find(letter) != std::string::npos) return LetterKind::Hidden;
  if (g.mask.find(letter) != std::string::npos) return LetterKind::Found;
  return LetterKind::Wrong;
}

bool RevealNext(HangmanGame& g, char letter) {
  const size_t at = g.unrevealed.find(letter);
  if (at == std::string::npos) return false;
  g.mask[at] = letter;
  // Blanking the place makes the next call move on: in "LEVEL", E is found at index 1, then 3,
  // then not at all.
  g.unrevealed[at] = ' ';
  return true;
}

void Miss(HangmanGame& g, char letter, const HangmanRules& rules) {
  // Looked up before the letter is appended below; afterwards every miss would look like a repeat.
  g.duplicateMiss = g.misses.find(letter) != std::string::npos;
  g.missedThisTurn = true;
  --g.guessesLeft;
  g.payoff = NextPayoff(g.payoff, rules);
  g.misses += letter;
  // guessesLeft is already lowered here, so the first miss (8 left) fills slot 0 and the ninth (0
  // left) slot 8. A tenth call in one game would index past both arrays.
  g.figurePieces[kGuesses - g.guessesLeft - 1] = kFigurePieces[g.nextPiece++];
}

// Right letters don't lower guessesLeft, so they don't start the game in this sense.
bool GameStarted(const HangmanGame& g) { return g.guessesLeft != kGuesses; }

bool AllFound(const HangmanGame& g) { return g.mask == g.word; }

void SettleByLetters(int32_t& cash, const HangmanGame& g) {
  cash = AllFound(g) ? AddClamped(cash, g.payoff) : AddClamped(cash, -static_cast<int64_t>(g.bet));
}

int64_t SettleWordGuess(int32_t& cash, const HangmanGame& g, std::string_view answer,
                        const HangmanRules& rules) {
  if (answer != g.word) {
    ForfeitBet(cash, g);
    return 0;
  }
  // Added in 64 bits so a payoff near the int32_t limit can't overflow. The full win is returned
  // even when the clamp adds less to the cash.
  const int64_t win = static_cast<int64_t>(g.payoff) + rules.wordBonus;
  cash = AddClamped(cash, win);
  return win;
}

void ForfeitBet(int32_t& cash, const HangmanGame& g) {
  cash = AddClamped(cash, -static_cast<int64_t>(g.bet));
}

}  // namespace mp
