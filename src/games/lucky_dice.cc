// Lucky Dice's command loop on the DICE board: rolls, the lucky number and the bet, painted at the
// board's places.
#include "games/lucky_dice.h"

#include <algorithm>
#include <string>

#include "bank/billionaires.h"
#include "common/numbers.h"
#include "games/bet_rules.h"
#include "games/game_help.h"
#include "games/print_at.h"
#include "terminal/line_editor.h"
#include "terminal/money.h"
#include "terminal/output.h"
#include "terminal/screens.h"

namespace mp {

namespace {

// The places on the DICE board.
namespace place {
constexpr BoardPlace kPrompt{2, 4};         // questions and the roll's result
constexpr BoardPlace kLuckyAnswer{2, 31};   // the new lucky number's field
constexpr BoardPlace kCommand{3, 4};        // "ENTER YOUR COMMAND : "
constexpr BoardPlace kCommandField{3, 25};  // its one-key field
constexpr BoardPlace kDice{13, 56};         // die k's top row at column 48 + 8k, three rows
constexpr BoardPlace kName{19, 17};
constexpr BoardPlace kCash{20, 19};
constexpr BoardPlace kBet{21, 19};
constexpr BoardPlace kLucky{22, 19};  // the digit; a number with its leading blank starts at 18
}  // namespace place

BoardPlace DieRowPlace(int k, int r) { return {place::kDice.row + r, 48 + 8 * k}; }

constexpr std::string_view kTryAgain = "               <--TRY AGAIN        ";

void DrawMoneyAt(Terminal& t, BoardPlace at, int32_t amount) {
  MoveTo(t, at);
  PrintMoney(t, amount);
}

// The refusal after a bad answer, leaving the cursor where the next answer starts.
void TryAgainAt(Terminal& t, int column) {
  PrintBoth(t, "\a", ";");
  MoveCursor(t, place::kPrompt.row, column);
  SetColor(t, 4, 0);
  PrintBoth(t, kTryAgain, ";");
}

void Roll(Terminal& t, RandomSource& rng, VisitState& v, DiceGame& g, const DiceRules& rules) {
  v.stakeInPlay = g.bet;  // a visit that ends while the dice fall loses the bet
  SetColor(t, 0, 7);
  g.matchingDice = 0;
  for (int k = 1; k <= 3; ++k) {
    RollDie(g, k, rng, TerminalClock(t));
    for (int r = 0; r < 3; ++r)
      PrintAt(t, DieRowPlace(k, r), kDiceFaces[g.diceValues[k - 1] - 1][r]);
  }
  const RollSettlement s = SettleRoll(v.playerCash, g.bet, g.matchingDice, rules);
  ClearMessageRows(t);
  SetColor(t, 7, 0);
  PrintAt(t, place::kPrompt, std::to_string(g.matchingDice) + " DICE MATCHED YOUR NUMBER; ");
  PrintBoth(t, "YOU ", ";");
  PrintBoth(t, s.won ? "WON $" : "LOST $", ";");
  PrintBoth(t, std::to_string(s.amount), ";");
  v.playerCash = s.cash;
  v.stakeInPlay = 0;
  if (v.playerCash < 1) g.quitRequested = true;
  SetColor(t, 0, 7);
  DrawMoneyAt(t, place::kCash, v.playerCash);
}

void ChangeLuckyNumber(Terminal& t, DiceGame& g) {
  ClearMessageRows(t);
  PrintAt(t, place::kPrompt, "ENTER A NEW NUMBER (1-6) : ");
  SetColor(t, 23, 0);
  PrintBoth(t, "_", ";");
  SetColor(t, 4, 0);
  MoveTo(t, place::kLuckyAnswer);
  g.luckyNumber = 0;
  for (;;) {
    if (std::optional<int16_t> n = LuckyNumberFromAnswer(ReadCallerLine(t, 1))) {
      g.luckyNumber = *n;
      break;
    }
    TryAgainAt(t, place::kLuckyAnswer.column);
    SetColor(t, 7, 0);
    MoveTo(t, place::kLuckyAnswer);
  }
  SetColor(t, 0, 7);
  PrintAt(t, place::kLucky, std::to_string(g.luckyNumber) + "  ");
  ClearMessageRows(t);
}

void ChangeBet(Terminal& t, const VisitState& v, DiceGame& g) {
  ClearMessageRows(t);
  PrintAt(t, place::kPrompt, "ENTER A NEW BET (0 -" + SignedDecimal(v.playerCash) + ") : ");
  SetColor(t, 4, 0);
  for (;;) {
    const std::string answer = ReadCallerLine(t, DecimalLength(v.playerCash));
    g.bet = BetFromAnswer(answer, v.playerCash);
    if (BetAccepted(g.bet, v.playerCash)) break;
    // the answer began two columns per character before the cursor
    const int column = std::max(1, CursorColumn(t) - 2 * static_cast<int>(answer.size()));
    TryAgainAt(t, column);
    MoveCursor(t, place::kPrompt.row, column);
  }
  SetColor(t, 0, 7);
  DrawMoneyAt(t, place::kBet, g.bet);
  ClearMessageRows(t);
}

// "ENTER YOUR COMMAND : " and its underscore, which blinks on the local screen only.
std::string ReadCommand(Terminal& t) {
  SetColor(t, 7, 0);
  PrintAt(t, place::kCommand, "ENTER YOUR COMMAND : ");
  WriteLocalMark(t, "_", 23, 0);
  SendString(t, "_");
  MoveTo(t, place::kCommandField);
  return ReadCallerLine(t, 1);
}

}  // namespace

void PlayLuckyDice(Terminal& t, RandomSource& rng, VisitState& v, const DiceRules& rules) {
  ShowScreen(t, v.dataPath + "DICE.ANS", v.visitMode);
  if (v.playerCash < 0) return;
  DiceGame g = StartDice(v.playerCash, rules);
  SetColor(t, 0, 7);
  PrintAt(t, place::kName, v.playerName);
  DrawMoneyAt(t, place::kCash, v.playerCash);
  DrawMoneyAt(t, place::kBet, g.bet);
  PrintAt(t, place::kLucky.row, place::kLucky.column - 1, SignedDecimal(g.luckyNumber));
  ClearMessageRows(t);
  while (v.playerCash != 0) {
    if (v.playerCash >= kBillion) AddBillionaire(t, v);
    const std::string command = ReadCommand(t);
    if (command == "*") {
      g.quitRequested = true;
    } else if (command.empty()) {
      Roll(t, rng, v, g, rules);
    } else if (command == "N") {
      ChangeLuckyNumber(t, g);
    } else if (command == "B") {
      ChangeBet(t, v, g);
    } else if (command == "?") {
      ShowHelpPage(t, DiceHelp(rules));
    }
    if (g.quitRequested) return;
  }
}

}  // namespace mp
