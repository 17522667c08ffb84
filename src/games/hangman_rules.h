// Hangman's rules apart from its board: the game's state, the bet and the payoff that shrinks by
// a fifth with every wrong letter, the letters found and missed, the word guessed whole and the
// settlements. No terminal here; the turns that paint and ask are in hangman.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mp {

// The figure's nine pieces in the order the wrong letters add them: head, chest, hips, left arm,
// right arm, left leg, right leg, left foot, right foot. A game allows as many wrong letters.
constexpr std::array<char, 9> kFigurePieces = {'\xdf', '\xdb', '\xc1', '/',   '\\',
                                               '\xda', '\xbf', '\xd9', '\xc0'};
constexpr int kGuesses = static_cast<int>(kFigurePieces.size());

// The game's constants, today's values as the defaults; a settings file may supply others.
struct HangmanRules {
  int32_t wordBonus = 50;     // added to the payoff for naming the word outright
  float payoffShrink = 0.8f;  // the payoff's factor per wrong letter, in single precision
};

struct HangmanGame {
  std::string word;        // upper case
  std::string unrevealed;  // Word with every found letter blanked
  std::string mask;        // "_" per hidden letter, the letter once found
  std::string misses;      // every wrong letter in the order typed, repeats included
  int16_t guessesLeft = kGuesses;
  int32_t bet = 0;
  int32_t payoff = 0;
  std::array<char, 9> figurePieces{};
  size_t nextPiece = 0;  // reading position in kFigurePieces
  std::string stripMessage;
  bool firstTurn = true;
  bool missedThisTurn = false, foundThisTurn = false, duplicateMiss = false;
  int alreadyGuessedCounter = 0;
  char lastGuess = ' ';
};

// A new game with `word` (made upper case) for a caller holding `cash`: half of it as the bet
// and the payoff, nine guesses, no piece of the figure, no wrong letter.
void StartHangmanGame(HangmanGame& g, int32_t cash, std::string_view word);

// The payoff after one more wrong letter: times 0.8 held in single precision (0.800000011920929),
// halves to even, never below 0. From 100: 80, 64, 51, 41, 33, 26, 21, 17.
int32_t NextPayoff(int32_t payoff, const HangmanRules& rules = {});

// The keys a guess may be: a letter or one of the commands "*", "!" and "$".
bool IsGuessKey(std::string_view guess);
// ENTER alone plays the first letter that is neither a wrong one nor revealed ("" when none is
// left).
std::string FirstUntriedLetter(const HangmanGame& g);

// What a letter is to the game: one still hidden, one already found, or a wrong one.
enum class LetterKind { Hidden, Found, Wrong };
LetterKind KindOfLetter(const HangmanGame& g, char letter);
// Reveals the first hidden place of the letter; false when none is left. Every place is revealed
// by calling it until it says false.
bool RevealNext(HangmanGame& g, char letter);
// A wrong letter: one guess and a fifth of the payoff gone, the letter added to the misses (a
// repeat marked as a duplicate), the next piece of the figure put up.
void Miss(HangmanGame& g, char letter, const HangmanRules& rules = {});

// True once a wrong letter was made: the bet can no longer change and quitting forfeits it.
bool GameStarted(const HangmanGame& g);
bool AllFound(const HangmanGame& g);
// The end by letters: the payoff won when every letter is found, otherwise the bet lost.
void SettleByLetters(int32_t& cash, const HangmanGame& g);
// The word guessed whole: the payoff and the bonus won when right, the bet lost when wrong.
// Returns what the guess won (0 when it was wrong).
int64_t SettleWordGuess(int32_t& cash, const HangmanGame& g, std::string_view answer,
                        const HangmanRules& rules = {});
// Quitting after a wrong letter costs the bet.
void ForfeitBet(int32_t& cash, const HangmanGame& g);

}  // namespace mp
