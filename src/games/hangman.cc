// Hangman's rules and turns: the bet, the shrinking payoff, guesses, the commands "*", "$" and "!",
// and the play-again question.
#include "games/hangman.h"

#include <algorithm>
#include <string_view>

#include "bank/billionaires.h"
#include "common/numbers.h"
#include "games/hangman_board.h"
#include "games/hangman_words.h"
#include "games/print_at.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "terminal/pause_prompt.h"
#include "screen/grid.h"
#include "terminal/screens.h"

namespace mp {

namespace {

namespace place = hangman_place;

constexpr std::string_view kGuessKeys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ*!$";
constexpr std::string_view kTryAgain = "               <--TRY AGAIN        ";
constexpr std::string_view kDuplicate = "DUPLICATE GUESS!  (not too smart!!)";
constexpr int kGuesses = 9;

struct HangmanGame {
  std::string Word;        // upper case
  std::string Unrevealed;  // Word with every found letter blanked
  std::string Mask;        // "_" per hidden letter, the letter once found
  std::string Misses;      // every wrong letter in the order typed, repeats included
  int16_t GuessesLeft = kGuesses;
  int32_t Bet = 0;
  int32_t Payoff = 0;
  std::array<char, 9> FigurePieces{};
  size_t nextPiece = 0;  // reading position in kFigurePieces
  std::string StripMessage;
  bool FirstTurn = true;
  bool MissedThisTurn = false, FoundThisTurn = false, DuplicateMiss = false;
  int AlreadyGuessedCounter = 0;
  char lastGuess = ' ';
};

// What a guess or command leads to.
enum class Next { Reprompt, EndTest, Leave, NewGame };

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool HasN(const std::string& answer) { return answer.find('N') != std::string::npos; }

std::string ReadLine(Terminal& t, int width) {
  std::string answer;
  ReadCallerLine(t, answer, width);
  return answer;
}

// Start of a game; false when there is no cash left to play with.
bool StartGame(Terminal& t, RandomSource& rng, VisitState& v, HangmanGame& g) {
  if (v.PlayerCash <= 0) return false;
  if (v.PlayerCash >= kBillion) AddBillionaire(t, v);
  g.nextPiece = 0;
  if (!g.Word.empty()) {
    SetColor(t, 7, 0);
    BlankWord(t, g.Word.size());
  }
  g.FirstTurn = true;
  g.GuessesLeft = kGuesses;
  g.Bet = DefaultBet(v.PlayerCash);
  g.Payoff = g.Bet;
  g.FigurePieces.fill(' ');
  std::string word;
  PickHangmanWord(t, rng, word, v.PlayerCash, v.DataPath);
  g.Word = Upper(word);
  g.Unrevealed = g.Word;
  g.Mask.assign(g.Word.size(), '_');
  SetColor(t, 0, 6);
  PrintAt(t, place::kMisses.row, place::kMisses.column, std::string(g.Misses.size(), ' '));
  g.Misses.clear();
  DrawStats(t, v.PlayerName, v.PlayerCash, g.Bet, g.Payoff);
  return true;
}

// The repaints at the top of a turn, selected by what the last guess did.
void RepaintTurn(Terminal& t, const VisitState& v, HangmanGame& g) {
  if (g.FirstTurn || g.MissedThisTurn) {
    SetColor(t, 0, 7);
    DrawMoney(t, place::kPayoff, g.Payoff);
    DrawMisses(t, g.Misses, g.GuessesLeft);
  }
  if (!g.StripMessage.empty() || g.FirstTurn) {
    PrintAt(t, place::kStrip.row, place::kStrip.column, std::string(g.StripMessage.size(), ' '));
    g.StripMessage.clear();
    if (g.FirstTurn) g.DuplicateMiss = false;
  }
  if (g.AlreadyGuessedCounter != 0 && ++g.AlreadyGuessedCounter == 3) {
    SetColor(t, 7, 0);
    PrintAt(t, place::kSecondLine.row, place::kSecondLine.column,
            std::string(v.PlayerName.size() + 35, ' '));
    g.AlreadyGuessedCounter = 0;
  }
  if (g.DuplicateMiss) {
    const std::string letter(1, g.lastGuess);
    SetColor(t, 20, 6);
    const int first = static_cast<int>(g.Misses.find(g.lastGuess)) + 1;
    PrintAt(t, place::kMisses.row, place::kMisses.column - 1 + first, letter);
    PrintAt(t, place::kMisses.row, place::kMisses.column - 1 + static_cast<int>(g.Misses.size()), letter);
    SetColor(t, 0, 6);
    g.StripMessage = kDuplicate;
    PrintAt(t, place::kStrip.row, place::kStrip.column, g.StripMessage);
    g.DuplicateMiss = false;
  }
  if (g.FirstTurn || g.FoundThisTurn) {
    SetColor(t, 7, 0);
    DrawWord(t, g.Mask);
  }
  if (g.FirstTurn || g.MissedThisTurn) {
    SetColor(t, 7, 0);
    DrawFigure(t, g.FigurePieces);
  }
  if (g.FirstTurn) {
    g.FirstTurn = false;
    ShowLetterPrompt(t);
  }
}

// ENTER alone plays the first letter that is neither a wrong one nor revealed ("" when none is left).
std::string FirstUntriedLetter(const HangmanGame& g) {
  for (char c = 'A'; c <= 'Z'; ++c)
    if (g.Misses.find(c) == std::string::npos && g.Mask.find(c) == std::string::npos) return std::string(1, c);
  return "";
}

// Reads at the letter field until a letter or command comes; other keys are read again.
char ReadGuess(Terminal& t, HangmanGame& g) {
  for (;;) {
    g.MissedThisTurn = g.FoundThisTurn = false;
    MoveCursor(t, place::kLetterField.row, place::kLetterField.column);
    std::string guess = ReadLine(t, 1);
    if (guess.empty()) guess = FirstUntriedLetter(g);
    if (guess.size() == 1 && kGuessKeys.find(guess[0]) != std::string_view::npos) return guess[0];
  }
}

void ChangeBet(Terminal& t, const VisitState& v, HangmanGame& g) {
  ClearMessageRows(t);
  PrintAt(t, place::kPrompt.row, place::kPrompt.column, "Press [ENTER] to bet ALL your cash, or...");
  PrintAt(t, place::kSecondLine.row, place::kSecondLine.column,
          "ENTER A NEW BET (0-" + std::to_string(v.PlayerCash) + ") : ");
  for (;;) {
    const std::string answer = ReadLine(t, DecimalLength(v.PlayerCash));
    const double value = NumericValue(answer);
    g.Bet = answer.empty() || value > v.PlayerCash ? v.PlayerCash : RoundHalfEven(value);
    g.Payoff = g.Bet;
    if (g.Bet >= 0 && g.Bet <= v.PlayerCash) break;
    PrintBoth(t, "\a", ";");
    const int column = 22 + 2 * static_cast<int>(SignedDecimal(v.PlayerCash).size());
    MoveCursor(t, place::kSecondLine.row, column);
    SetColor(t, 4, 0);
    PrintBoth(t, kTryAgain, ";");
    MoveCursor(t, place::kSecondLine.row, column);
  }
  SetColor(t, 0, 7);
  DrawMoney(t, place::kBet, g.Bet);
  DrawMoney(t, place::kPayoff, g.Payoff);
}

Next Quit(Terminal& t, VisitState& v, const HangmanGame& g) {
  if (g.GuessesLeft == kGuesses) return Next::Leave;
  ClearMessageRows(t);
  PrintAt(t, place::kPrompt.row, place::kPrompt.column, "If you quit now, you must forfeit your bet!!");
  PrintAt(t, place::kSecondLine.row, place::kSecondLine.column, "Quit anyway? (Y/n) ");
  if (HasN(ReadLine(t, 1))) return Next::Reprompt;
  v.PlayerCash = AddClamped(v.PlayerCash, -static_cast<int64_t>(g.Bet));
  return Next::Leave;
}

Next GuessWord(Terminal& t, VisitState& v, HangmanGame& g) {
  ClearMessageRows(t);
  PrintAt(t, place::kPrompt.row, place::kPrompt.column, "What word do you think it is? : ");
  SetColor(t, 23, 0);
  PrintBoth(t, "_", ";");
  MoveCursor(t, place::kPrompt.row, 36);
  const std::string answer = ReadLine(t, static_cast<int>(g.Word.size()));
  std::string result;
  if (answer == g.Word) {
    const int64_t win = static_cast<int64_t>(g.Payoff) + 50;
    result = "THAT IS CORRECT!! You win $" + SignedDecimal(win) + " ( $50 BONUS for guessing)";
    v.PlayerCash = AddClamped(v.PlayerCash, win);
    DrawWord(t, g.Word);
  } else {
    result = "SORRY...the word was " + g.Word;
    v.PlayerCash = AddClamped(v.PlayerCash, -static_cast<int64_t>(g.Bet));
  }
  ClearMessageRows(t);
  PrintAt(t, place::kPrompt.row, place::kPrompt.column, result);
  SetColor(t, 0, 7);
  DrawMoney(t, place::kCash, v.PlayerCash);
  SetColor(t, 7, 0);
  PrintAt(t, place::kSecondLine.row, place::kSecondLine.column, "PLAY AGAIN?(Y/n)  ");
  return HasN(ReadLine(t, 1)) ? Next::Leave : Next::NewGame;
}

void GuessLetter(Terminal& t, const VisitState& v, HangmanGame& g, char letter) {
  if (g.Unrevealed.find(letter) != std::string::npos) {
    SetColor(t, 7, 0);
    g.FoundThisTurn = true;
    for (size_t at; (at = g.Unrevealed.find(letter)) != std::string::npos;) {
      g.Mask[at] = letter;
      g.Unrevealed[at] = ' ';
      DrawWord(t, g.Mask);
    }
  } else if (g.Mask.find(letter) != std::string::npos) {
    WriteText(t.screen, "\a");
    SetColor(t, 12, 0);
    PrintAt(t, place::kSecondLine.row, place::kSecondLine.column,
            "You already guessed that letter, " + v.PlayerName);
    g.AlreadyGuessedCounter = 1;
  } else {
    g.DuplicateMiss = g.Misses.find(letter) != std::string::npos;
    g.MissedThisTurn = true;
    --g.GuessesLeft;
    g.Payoff = NextPayoff(g.Payoff);
    g.Misses += letter;
    g.FigurePieces[kGuesses - g.GuessesLeft - 1] = kFigurePieces[g.nextPiece++];
  }
}

Next Act(Terminal& t, VisitState& v, HangmanGame& g, char guess) {
  switch (guess) {
    case '*':
      return Quit(t, v, g);
    case '$':
      if (g.GuessesLeft == kGuesses) {
        ChangeBet(t, v, g);
      } else {
        PausePrompt(t, "SORRY..YOU CAN'T CHANGE YOUR BET AFTER THE GAME HAS STARTED!", 2, 5);
      }
      return Next::Reprompt;
    case '!':
      return GuessWord(t, v, g);
    default:
      g.lastGuess = guess;
      GuessLetter(t, v, g, guess);
      return Next::EndTest;
  }
}

Next EndByLetters(Terminal& t, VisitState& v, HangmanGame& g) {
  std::string result;
  if (g.Mask == g.Word) {
    result = "CONGRATULATIONS, " + v.PlayerName + ", You guessed the word! ";
    v.PlayerCash = AddClamped(v.PlayerCash, g.Payoff);
  } else {
    SetColor(t, 0, 6);
    PrintAt(t, place::kGuessesLeft.row, place::kGuessesLeft.column + 1, "0");
    SetColor(t, 7, 0);
    PrintAt(t, 11, 20, std::string(1, g.FigurePieces[8]));
    result = "SORRY, " + v.PlayerName + " ...YOU'VE BEEN HUNG!  (the word was " + g.Word + ")";
    v.PlayerCash = AddClamped(v.PlayerCash, -static_cast<int64_t>(g.Bet));
  }
  ClearMessageRows(t);
  PrintAt(t, place::kPrompt.row, place::kPrompt.column, result);
  PrintAt(t, place::kSecondLine.row, place::kSecondLine.column, "PLAY AGAIN? (Y/n)  ");
  return HasN(ReadLine(t, 1)) ? Next::Leave : Next::NewGame;
}

// One game's turns; Leave or NewGame.
Next PlayGame(Terminal& t, VisitState& v, HangmanGame& g) {
  for (;;) {
    RepaintTurn(t, v, g);
    Next next;
    while ((next = Act(t, v, g, ReadGuess(t, g))) == Next::Reprompt) ShowLetterPrompt(t);
    if (next != Next::EndTest) return next;
    if (g.Mask == g.Word || g.GuessesLeft == 0) return EndByLetters(t, v, g);
  }
}

}  // namespace

int32_t DefaultBet(int32_t cash) { return RoundHalfEven(cash / 2.0); }

int32_t NextPayoff(int32_t payoff) {
  return std::max(0, RoundHalfEven(payoff * static_cast<double>(0.8f)));
}

void PlayHangman(Terminal& t, RandomSource& rng, VisitState& v) {
  ShowScreen(t, v.DataPath + "HANGMAN.ANS", v.VisitMode, v.DataPath);
  HangmanGame g;
  while (StartGame(t, rng, v, g))
    if (PlayGame(t, v, g) == Next::Leave) return;
}

}  // namespace mp
