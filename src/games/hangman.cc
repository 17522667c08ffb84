// Hangman's rules and turns: the bet, the shrinking payoff, guesses, the commands "*", "$" and "!",
// and the play-again question.
#include "games/hangman.h"

#include <algorithm>
#include <string_view>

#include "bank/billionaires.h"
#include "common/numbers.h"
#include "common/text.h"
#include "games/hangman_board.h"
#include "games/hangman_words.h"
#include "games/print_at.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "terminal/pause_prompt.h"
#include "terminal/screens.h"

namespace mp {

namespace {

namespace place = hangman_place;

constexpr std::string_view kGuessKeys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ*!$";
constexpr std::string_view kTryAgain = "               <--TRY AGAIN        ";
constexpr std::string_view kDuplicate = "DUPLICATE GUESS!  (not too smart!!)";
constexpr int kGuesses = 9;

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

// What a guess or command leads to.
enum class Next { Reprompt, EndTest, Leave, NewGame };

// The round's end: its win or loss is in the balance, and nothing is at stake any more.
void Settle(VisitState& v, int64_t change) {
  v.playerCash = AddClamped(v.playerCash, change);
  v.stakeInPlay = 0;
}

bool HasN(const std::string& answer) { return answer.find('N') != std::string::npos; }

// Start of a game; false when there is no cash left to play with.
bool StartGame(Terminal& t, RandomSource& rng, VisitState& v, HangmanGame& g) {
  if (v.playerCash <= 0) return false;
  if (v.playerCash >= kBillion) AddBillionaire(t, v);
  g.nextPiece = 0;
  if (!g.word.empty()) {
    SetColor(t, 7, 0);
    BlankWord(t, g.word.size());
  }
  g.firstTurn = true;
  g.guessesLeft = kGuesses;
  g.bet = DefaultBet(v.playerCash);
  g.payoff = g.bet;
  g.figurePieces.fill(' ');
  g.word = UpperAscii(PickHangmanWord(t, rng, v.playerCash, v.dataPath));
  g.unrevealed = g.word;
  g.mask.assign(g.word.size(), '_');
  SetColor(t, 0, 6);
  PrintAt(t, place::kMisses.row, place::kMisses.column, std::string(g.misses.size(), ' '));
  g.misses.clear();
  DrawStats(t, v.playerName, v.playerCash, g.bet, g.payoff);
  return true;
}

// The repaints at the top of a turn, selected by what the last guess did.
void RepaintTurn(Terminal& t, const VisitState& v, HangmanGame& g) {
  if (g.firstTurn || g.missedThisTurn) {
    SetColor(t, 0, 7);
    DrawMoney(t, place::kPayoff, g.payoff);
    DrawMisses(t, g.misses, g.guessesLeft);
  }
  if (!g.stripMessage.empty() || g.firstTurn) {
    PrintAt(t, place::kStrip.row, place::kStrip.column, std::string(g.stripMessage.size(), ' '));
    g.stripMessage.clear();
    if (g.firstTurn) g.duplicateMiss = false;
  }
  if (g.alreadyGuessedCounter != 0 && ++g.alreadyGuessedCounter == 3) {
    SetColor(t, 7, 0);
    PrintAt(t, place::kSecondLine.row, place::kSecondLine.column,
            std::string(v.playerName.size() + 35, ' '));
    g.alreadyGuessedCounter = 0;
  }
  if (g.duplicateMiss) {
    const std::string letter(1, g.lastGuess);
    SetColor(t, 20, 6);
    const int first = static_cast<int>(g.misses.find(g.lastGuess)) + 1;
    PrintAt(t, place::kMisses.row, place::kMisses.column - 1 + first, letter);
    PrintAt(t, place::kMisses.row, place::kMisses.column - 1 + static_cast<int>(g.misses.size()),
            letter);
    SetColor(t, 0, 6);
    g.stripMessage = kDuplicate;
    PrintAt(t, place::kStrip.row, place::kStrip.column, g.stripMessage);
    g.duplicateMiss = false;
  }
  if (g.firstTurn || g.foundThisTurn) {
    SetColor(t, 7, 0);
    DrawWord(t, g.mask);
  }
  if (g.firstTurn || g.missedThisTurn) {
    SetColor(t, 7, 0);
    DrawFigure(t, g.figurePieces);
  }
  if (g.firstTurn) {
    g.firstTurn = false;
    ShowLetterPrompt(t);
  }
}

// ENTER alone plays the first letter that is neither a wrong one nor revealed ("" when none is left).
std::string FirstUntriedLetter(const HangmanGame& g) {
  for (char c = 'A'; c <= 'Z'; ++c)
    if (g.misses.find(c) == std::string::npos && g.mask.find(c) == std::string::npos)
      return std::string(1, c);
  return "";
}

// Reads at the letter field until a letter or command comes; other keys are read again.
char ReadGuess(Terminal& t, HangmanGame& g) {
  for (;;) {
    g.missedThisTurn = g.foundThisTurn = false;
    MoveCursor(t, place::kLetterField.row, place::kLetterField.column);
    std::string guess = ReadCallerLine(t, 1);
    if (guess.empty()) guess = FirstUntriedLetter(g);
    if (guess.size() == 1 && kGuessKeys.find(guess[0]) != std::string_view::npos) return guess[0];
  }
}

void ChangeBet(Terminal& t, const VisitState& v, HangmanGame& g) {
  ClearMessageRows(t);
  PrintAt(t, place::kPrompt.row, place::kPrompt.column,
          "Press [ENTER] to bet ALL your cash, or...");
  PrintAt(t, place::kSecondLine.row, place::kSecondLine.column,
          "ENTER A NEW BET (0-" + std::to_string(v.playerCash) + ") : ");
  for (;;) {
    const std::string answer = ReadCallerLine(t, DecimalLength(v.playerCash));
    const double value = NumericValue(answer);
    g.bet = answer.empty() || value > v.playerCash ? v.playerCash : RoundHalfEven(value);
    g.payoff = g.bet;
    if (g.bet >= 0 && g.bet <= v.playerCash) break;
    PrintBoth(t, "\a", ";");
    const int column = 22 + 2 * static_cast<int>(SignedDecimal(v.playerCash).size());
    MoveCursor(t, place::kSecondLine.row, column);
    SetColor(t, 4, 0);
    PrintBoth(t, kTryAgain, ";");
    MoveCursor(t, place::kSecondLine.row, column);
  }
  SetColor(t, 0, 7);
  DrawMoney(t, place::kBet, g.bet);
  DrawMoney(t, place::kPayoff, g.payoff);
}

Next Quit(Terminal& t, VisitState& v, const HangmanGame& g) {
  if (g.guessesLeft == kGuesses) return Next::Leave;
  ClearMessageRows(t);
  PrintAt(t, place::kPrompt.row, place::kPrompt.column,
          "If you quit now, you must forfeit your bet!!");
  PrintAt(t, place::kSecondLine.row, place::kSecondLine.column, "Quit anyway? (Y/n) ");
  if (HasN(ReadCallerLine(t, 1))) return Next::Reprompt;
  Settle(v, -static_cast<int64_t>(g.bet));
  return Next::Leave;
}

Next GuessWord(Terminal& t, VisitState& v, HangmanGame& g) {
  ClearMessageRows(t);
  PrintAt(t, place::kPrompt.row, place::kPrompt.column, "What word do you think it is? : ");
  SetColor(t, 23, 0);
  PrintBoth(t, "_", ";");
  MoveCursor(t, place::kPrompt.row, 36);
  const std::string answer = ReadCallerLine(t, static_cast<int>(g.word.size()));
  std::string result;
  if (answer == g.word) {
    const int64_t win = static_cast<int64_t>(g.payoff) + 50;
    result = "THAT IS CORRECT!! You win $" + SignedDecimal(win) + " ( $50 BONUS for guessing)";
    Settle(v, win);
    DrawWord(t, g.word);
  } else {
    result = "SORRY...the word was " + g.word;
    Settle(v, -static_cast<int64_t>(g.bet));
  }
  ClearMessageRows(t);
  PrintAt(t, place::kPrompt.row, place::kPrompt.column, result);
  SetColor(t, 0, 7);
  DrawMoney(t, place::kCash, v.playerCash);
  SetColor(t, 7, 0);
  PrintAt(t, place::kSecondLine.row, place::kSecondLine.column, "PLAY AGAIN?(Y/n)  ");
  return HasN(ReadCallerLine(t, 1)) ? Next::Leave : Next::NewGame;
}

void GuessLetter(Terminal& t, const VisitState& v, HangmanGame& g, char letter) {
  if (g.unrevealed.find(letter) != std::string::npos) {
    SetColor(t, 7, 0);
    g.foundThisTurn = true;
    for (size_t at; (at = g.unrevealed.find(letter)) != std::string::npos;) {
      g.mask[at] = letter;
      g.unrevealed[at] = ' ';
      DrawWord(t, g.mask);
    }
  } else if (g.mask.find(letter) != std::string::npos) {
    RingLocalBell(t);
    SetColor(t, 12, 0);
    PrintAt(t, place::kSecondLine.row, place::kSecondLine.column,
            "You already guessed that letter, " + v.playerName);
    g.alreadyGuessedCounter = 1;
  } else {
    g.duplicateMiss = g.misses.find(letter) != std::string::npos;
    g.missedThisTurn = true;
    --g.guessesLeft;
    g.payoff = NextPayoff(g.payoff);
    g.misses += letter;
    g.figurePieces[kGuesses - g.guessesLeft - 1] = kFigurePieces[g.nextPiece++];
  }
}

Next Act(Terminal& t, VisitState& v, HangmanGame& g, char guess) {
  switch (guess) {
    case '*': return Quit(t, v, g);
    case '$':
      if (g.guessesLeft == kGuesses) {
        ChangeBet(t, v, g);
      } else {
        PausePrompt(t, "SORRY..YOU CAN'T CHANGE YOUR BET AFTER THE GAME HAS STARTED!", 2, 5);
      }
      return Next::Reprompt;
    case '!': v.stakeInPlay = g.bet; return GuessWord(t, v, g);
    default:
      v.stakeInPlay = g.bet;  // from the first guess on, the bet is lost unless the word is found
      g.lastGuess = guess;
      GuessLetter(t, v, g, guess);
      return Next::EndTest;
  }
}

Next EndByLetters(Terminal& t, VisitState& v, HangmanGame& g) {
  std::string result;
  if (g.mask == g.word) {
    result = "CONGRATULATIONS, " + v.playerName + ", You guessed the word! ";
    Settle(v, g.payoff);
  } else {
    SetColor(t, 0, 6);
    PrintAt(t, place::kGuessesLeft.row, place::kGuessesLeft.column + 1, "0");
    SetColor(t, 7, 0);
    PrintAt(t, 11, 20, std::string(1, g.figurePieces[8]));
    result = "SORRY, " + v.playerName + " ...YOU'VE BEEN HUNG!  (the word was " + g.word + ")";
    Settle(v, -static_cast<int64_t>(g.bet));
  }
  ClearMessageRows(t);
  PrintAt(t, place::kPrompt.row, place::kPrompt.column, result);
  PrintAt(t, place::kSecondLine.row, place::kSecondLine.column, "PLAY AGAIN? (Y/n)  ");
  return HasN(ReadCallerLine(t, 1)) ? Next::Leave : Next::NewGame;
}

// One game's turns; Leave or NewGame.
Next PlayGame(Terminal& t, VisitState& v, HangmanGame& g) {
  for (;;) {
    RepaintTurn(t, v, g);
    Next next;
    while ((next = Act(t, v, g, ReadGuess(t, g))) == Next::Reprompt) ShowLetterPrompt(t);
    if (next != Next::EndTest) return next;
    if (g.mask == g.word || g.guessesLeft == 0) return EndByLetters(t, v, g);
  }
}

}  // namespace

int32_t DefaultBet(int32_t cash) { return RoundHalfEven(cash / 2.0); }

int32_t NextPayoff(int32_t payoff) {
  return std::max(0, RoundHalfEven(payoff * static_cast<double>(0.8f)));
}

void PlayHangman(Terminal& t, RandomSource& rng, VisitState& v) {
  ShowScreen(t, v.dataPath + "HANGMAN.ANS", v.visitMode);
  HangmanGame g;
  while (StartGame(t, rng, v, g))
    if (PlayGame(t, v, g) == Next::Leave) return;
}

}  // namespace mp
