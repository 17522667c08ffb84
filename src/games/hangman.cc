// Hangman's turns on its board: the bet, guesses, the commands "*", "$" and "!", and the
// play-again question, painted at the board's places; the rules are in hangman_rules.h.
#include "games/hangman.h"

#include <algorithm>
#include <string_view>

#include "bank/billionaires.h"
#include "common/numbers.h"
#include "games/bet_rules.h"
#include "games/game_help.h"
#include "games/hangman_board.h"
#include "games/hangman_rules.h"
#include "games/hangman_words.h"
#include "games/print_at.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "terminal/pause_prompt.h"
#include "terminal/screens.h"

namespace mp {

namespace {

namespace place = hangman_place;

// Plays rounds of Hangman on one HangmanGame until the caller leaves or has no cash. In a round,
// RepaintTurn draws what the last guess changed, ReadGuess waits for a letter or command, and Act
// carries it out and returns a Next that steers PlayGame's loop. Guesses leave flags in the game
// for the following repaint to read. v.stakeInPlay holds the bet from the first guess on and goes
// back to 0 when the round is settled or forfeited.
constexpr std::string_view kTryAgain = "               <--TRY AGAIN        ";
constexpr std::string_view kDuplicate = "DUPLICATE GUESS!  (not too smart!!)";

// What a guess or command leads to.
enum class Next { Reprompt, EndTest, Leave, NewGame };

// Looks for a capital N anywhere in the answer, so ENTER alone counts as yes, as the (Y/n) prompts
// say.
bool HasN(const std::string& answer) { return answer.find('N') != std::string::npos; }

// Start of a game; false when there is no cash left to play with.
bool StartGame(Terminal& t, RandomSource& rng, VisitState& v, HangmanGame& g) {
  if (v.playerCash <= 0) return false;
  if (v.playerCash >= kBillion) AddBillionaire(t, v);
  if (!g.word.empty()) {
    SetColor(t, 7, 0);
    BlankWord(t, g.word.size());
  }
  // Counted before StartHangmanGame sets up the new round, so that the blanks printed below cover
  // as many columns as the last round's misses filled.
  const size_t oldMisses = g.misses.size();
  StartHangmanGame(g, v.playerCash, PickHangmanWord(t, rng, v.playerCash, v.dataPath));
  SetColor(t, 0, 6);
  PrintAt(t, place::kMisses, std::string(oldMisses, ' '));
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
  // Comes before the duplicate notice is written further down, so a notice stays for one turn and
  // is then blanked by its own length. On a first turn a duplicate mark left from the round before
  // is dropped too.
  if (!g.stripMessage.empty() || g.firstTurn) {
    PrintAt(t, place::kStrip, std::string(g.stripMessage.size(), ' '));
    g.stripMessage.clear();
    if (g.firstTurn) g.duplicateMiss = false;
  }
  // GuessLetter sets the counter to 1, the next repaint makes it 2, and the one after makes it 3
  // and blanks the row. The message thus stays up while one more guess is made. The blanks are the
  // name plus 35, enough for the 33 characters printed before it.
  if (g.alreadyGuessedCounter != 0 && ++g.alreadyGuessedCounter == 3) {
    SetColor(t, 7, 0);
    PrintAt(t, place::kSecondLine, std::string(v.playerName.size() + 35, ' '));
    g.alreadyGuessedCounter = 0;
  }
  if (g.duplicateMiss) {
    const std::string letter(1, g.lastGuess);
    SetColor(t, 20, 6);
    // Redraws the letter where it first stands and at the end of the list. With misses "QXQ",
    // first is 1 and the size 3, so the field's first and third columns are painted.
    const int first = static_cast<int>(g.misses.find(g.lastGuess)) + 1;
    PrintAt(t, place::kMisses.row, place::kMisses.column - 1 + first, letter);
    PrintAt(t, place::kMisses.row, place::kMisses.column - 1 + static_cast<int>(g.misses.size()),
            letter);
    SetColor(t, 0, 6);
    g.stripMessage = kDuplicate;
    PrintAt(t, place::kStrip, g.stripMessage);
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
  // Cleared last, because the branches above test it to paint the whole board on a new round.
  if (g.firstTurn) {
    g.firstTurn = false;
    ShowLetterPrompt(t);
  }
}

// Reads at the letter field until a letter or command comes; "?" shows the rules, other keys are
// read again.
char ReadGuess(Terminal& t, HangmanGame& g, const HangmanRules& rules) {
  for (;;) {
    // Reset only here, after RepaintTurn has used both flags, and again on every pass, so a help
    // page or a command leaves no stale mark for the next repaint.
    g.missedThisTurn = g.foundThisTurn = false;
    MoveTo(t, place::kLetterField);
    std::string guess = ReadCallerLine(t, 1);
    if (guess == "?") {
      ShowHelpPage(t, HangmanHelp(rules));
      continue;
    }
    if (guess.empty()) guess = FirstUntriedLetter(g);
    if (IsGuessKey(guess)) return guess[0];
  }
}

void ChangeBet(Terminal& t, const VisitState& v, HangmanGame& g) {
  ClearMessageRows(t);
  PrintAt(t, place::kPrompt, "Press [ENTER] to bet ALL your cash, or...");
  PrintAt(t, place::kSecondLine, "ENTER A NEW BET (0-" + std::to_string(v.playerCash) + ") : ");
  for (;;) {
    // BetFromAnswer caps the bet at the cash, so only a negative answer is refused. The payoff
    // follows the bet at once, as no wrong letter has cut it yet.
    g.bet = BetFromAnswer(ReadCallerLine(t, DecimalLength(v.playerCash)), v.playerCash);
    g.payoff = g.bet;
    if (BetAccepted(g.bet, v.playerCash)) break;
    PrintBoth(t, "\a", ";");
    const int column = 22 + 2 * static_cast<int>(SignedDecimal(v.playerCash).size());
    MoveCursor(t, place::kSecondLine.row, column);
    SetColor(t, 4, 0);
    PrintBoth(t, kTryAgain, ";");
    // The cursor goes back to where the notice began. Its leading blanks have room for the ten
    // digits of the largest int32_t, so the new answer leaves the words standing.
    MoveCursor(t, place::kSecondLine.row, column);
  }
  SetColor(t, 0, 7);
  DrawMoney(t, place::kBet, g.bet);
  DrawMoney(t, place::kPayoff, g.payoff);
}

Next Quit(Terminal& t, VisitState& v, const HangmanGame& g) {
  // Before the game has started there is no bet to lose, so leaving asks nothing.
  if (!GameStarted(g)) return Next::Leave;
  ClearMessageRows(t);
  PrintAt(t, place::kPrompt, "If you quit now, you must forfeit your bet!!");
  PrintAt(t, place::kSecondLine, "Quit anyway? (Y/n) ");
  if (HasN(ReadCallerLine(t, 1))) return Next::Reprompt;
  ForfeitBet(v.playerCash, g);
  v.stakeInPlay = 0;
  return Next::Leave;
}

Next GuessWord(Terminal& t, VisitState& v, HangmanGame& g, const HangmanRules& rules) {
  ClearMessageRows(t);
  PrintAt(t, place::kPrompt, "What word do you think it is? : ");
  SetColor(t, 23, 0);
  PrintBoth(t, "_", ";");
  MoveCursor(t, place::kPrompt.row, 36);
  const std::string answer = ReadCallerLine(t, static_cast<int>(g.word.size()));
  std::string result;
  const int64_t win = SettleWordGuess(v.playerCash, g, answer, rules);
  v.stakeInPlay = 0;
  if (win) {
    result = "THAT IS CORRECT!! You win $" + SignedDecimal(win) + " ( $" +
             std::to_string(rules.wordBonus) + " BONUS for guessing)";
    DrawWord(t, g.word);
  } else {
    result = "SORRY...the word was " + g.word;
  }
  ClearMessageRows(t);
  PrintAt(t, place::kPrompt, result);
  SetColor(t, 0, 7);
  DrawMoney(t, place::kCash, v.playerCash);
  SetColor(t, 7, 0);
  PrintAt(t, place::kSecondLine, "PLAY AGAIN?(Y/n)  ");
  return HasN(ReadCallerLine(t, 1)) ? Next::Leave : Next::NewGame;
}

void GuessLetter(Terminal& t, const VisitState& v, HangmanGame& g, char letter,
                 const HangmanRules& rules) {
  switch (KindOfLetter(g, letter)) {
    case LetterKind::Hidden:
      SetColor(t, 7, 0);
      // DrawWord runs after each successful RevealNext, so a letter that stands twice in the word
      // appears in two steps.
      g.foundThisTurn = true;
      while (RevealNext(g, letter)) DrawWord(t, g.mask);
      break;
    case LetterKind::Found:
      RingLocalBell(t);
      SetColor(t, 12, 0);
      PrintAt(t, place::kSecondLine, "You already guessed that letter, " + v.playerName);
      g.alreadyGuessedCounter = 1;
      break;
    // Nothing is drawn here: the next RepaintTurn shows the miss, or EndByLetters does when it was
    // the last one.
    case LetterKind::Wrong: Miss(g, letter, rules); break;
  }
}

Next Act(Terminal& t, VisitState& v, HangmanGame& g, char guess, const HangmanRules& rules) {
  switch (guess) {
    case '*': return Quit(t, v, g);
    case '$':
      if (!GameStarted(g)) {
        ChangeBet(t, v, g);
      } else {
        PausePrompt(t, "SORRY..YOU CAN'T CHANGE YOUR BET AFTER THE GAME HAS STARTED!", 2, 5);
      }
      return Next::Reprompt;
    // Asking to name the word already commits the bet, because GuessWord has no way back and
    // settles whatever is typed.
    case '!': v.stakeInPlay = g.bet; return GuessWord(t, v, g, rules);
    default:
      v.stakeInPlay = g.bet;  // from the first guess on, the bet is lost unless the word is found
      g.lastGuess = guess;
      GuessLetter(t, v, g, guess, rules);
      return Next::EndTest;
  }
}

Next EndByLetters(Terminal& t, VisitState& v, HangmanGame& g) {
  std::string result;
  SettleByLetters(v.playerCash, g);
  v.stakeInPlay = 0;
  if (AllFound(g)) {
    result = "CONGRATULATIONS, " + v.playerName + ", You guessed the word! ";
  } else {
    // The last miss ends the round before RepaintTurn can run again, so the zero count and the
    // final piece, index 8, are painted here.
    SetColor(t, 0, 6);
    PrintAt(t, place::kGuessesLeft.row, place::kGuessesLeft.column + 1, "0");
    SetColor(t, 7, 0);
    PrintAt(t, place::kLastPiece, std::string(1, g.figurePieces[8]));
    result = "SORRY, " + v.playerName + " ...YOU'VE BEEN HUNG!  (the word was " + g.word + ")";
  }
  ClearMessageRows(t);
  PrintAt(t, place::kPrompt, result);
  PrintAt(t, place::kSecondLine, "PLAY AGAIN? (Y/n)  ");
  return HasN(ReadCallerLine(t, 1)) ? Next::Leave : Next::NewGame;
}

// One game's turns; Leave or NewGame.
Next PlayGame(Terminal& t, VisitState& v, HangmanGame& g, const HangmanRules& rules) {
  for (;;) {
    RepaintTurn(t, v, g);
    Next next;
    // Commands that return Reprompt stay in this inner loop without a repaint, so they do not use
    // up the turns for which a message stays on the board.
    while ((next = Act(t, v, g, ReadGuess(t, g, rules), rules)) == Next::Reprompt)
      ShowLetterPrompt(t);
    if (next != Next::EndTest) return next;
    if (AllFound(g) || g.guessesLeft == 0) return EndByLetters(t, v, g);
  }
}

}  // namespace

void PlayHangman(Terminal& t, RandomSource& rng, VisitState& v, const HangmanRules& rules) {
  ShowScreen(t, v.dataPath + "HANGMAN.ANS", v.visitMode);
  // Shared by all rounds, since StartGame needs the previous word and misses to blank them.
  HangmanGame g;
  while (StartGame(t, rng, v, g))
    if (PlayGame(t, v, g, rules) == Next::Leave) return;
}

}  // namespace mp
