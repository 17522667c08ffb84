// Lucky Dice's command loop: rolls, the lucky number and the bet.
#include "games/lucky_dice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "bank/billionaires.h"
#include "common/numbers.h"
#include "games/print_at.h"
#include "terminal/line_editor.h"
#include "terminal/money.h"
#include "terminal/output.h"
#include "terminal/screens.h"

namespace mp {

namespace {

constexpr std::string_view kTryAgain = "               <--TRY AGAIN        ";
constexpr int kNameRow = 19, kNameColumn = 17;
constexpr int kCashRow = 20, kBetRow = 21, kMoneyColumn = 19;
constexpr int kLuckyRow = 22;
constexpr int kDiceTopRow = 13;
constexpr int kLuckyAnswerColumn = 31;

struct DiceGame {
  int32_t bet = 0;
  int16_t luckyNumber = 3;
  std::array<int16_t, 3> diceValues{};
  int16_t matchingDice = 0;
  bool quitRequested = false;
};

void DrawMoneyAt(Terminal& t, int row, int32_t amount) {
  MoveCursor(t, row, kMoneyColumn);
  PrintMoney(t, amount);
}

// The refusal after a bad answer, leaving the cursor where the next answer starts.
void TryAgainAt(Terminal& t, int column) {
  PrintBoth(t, "\a", ";");
  MoveCursor(t, 2, column);
  SetColor(t, 4, 0);
  PrintBoth(t, kTryAgain, ";");
}

void Roll(Terminal& t, RandomSource& rng, VisitState& v, DiceGame& g) {
  v.stakeInPlay = g.bet;  // a visit that ends while the dice fall loses the bet
  SetColor(t, 0, 7);
  g.matchingDice = 0;
  for (int k = 1; k <= 3; ++k) {
    ReseedFromClock(rng, TerminalClock(t));
    const int16_t value = static_cast<int16_t>(std::floor(NextRandom(rng) * 6) + 1);
    g.diceValues[k - 1] = value;
    for (int r = 0; r < 3; ++r) PrintAt(t, kDiceTopRow + r, 48 + 8 * k, kDiceFaces[value - 1][r]);
    if (value == g.luckyNumber) ++g.matchingDice;
  }
  const RollSettlement s = SettleRoll(v.playerCash, g.bet, g.matchingDice);
  ClearMessageRows(t);
  SetColor(t, 7, 0);
  PrintAt(t, 2, 4, std::to_string(g.matchingDice) + " DICE MATCHED YOUR NUMBER; ");
  PrintBoth(t, "YOU ", ";");
  PrintBoth(t, s.won ? "WON $" : "LOST $", ";");
  PrintBoth(t, std::to_string(s.amount), ";");
  v.playerCash = s.cash;
  v.stakeInPlay = 0;
  if (v.playerCash < 1) g.quitRequested = true;
  SetColor(t, 0, 7);
  DrawMoneyAt(t, kCashRow, v.playerCash);
}

void ChangeLuckyNumber(Terminal& t, DiceGame& g) {
  ClearMessageRows(t);
  PrintAt(t, 2, 4, "ENTER A NEW NUMBER (1-6) : ");
  SetColor(t, 23, 0);
  PrintBoth(t, "_", ";");
  SetColor(t, 4, 0);
  MoveCursor(t, 2, kLuckyAnswerColumn);
  g.luckyNumber = 0;
  for (;;) {
    const std::string answer = ReadCallerLine(t, 1);
    if (answer.size() == 1 && answer[0] >= '1' && answer[0] <= '6') {
      g.luckyNumber = static_cast<int16_t>(answer[0] - '0');
      break;
    }
    TryAgainAt(t, kLuckyAnswerColumn);
    SetColor(t, 7, 0);
    MoveCursor(t, 2, kLuckyAnswerColumn);
  }
  SetColor(t, 0, 7);
  PrintAt(t, kLuckyRow, 19, std::to_string(g.luckyNumber) + "  ");
  ClearMessageRows(t);
}

void ChangeBet(Terminal& t, const VisitState& v, DiceGame& g) {
  ClearMessageRows(t);
  PrintAt(t, 2, 4, "ENTER A NEW BET (0 -" + SignedDecimal(v.playerCash) + ") : ");
  SetColor(t, 4, 0);
  for (;;) {
    std::string answer = ReadCallerLine(t, DecimalLength(v.playerCash));
    const double value = NumericValue(answer);
    if (answer.empty() || value > v.playerCash) {
      g.bet = v.playerCash;
      answer = std::to_string(v.playerCash);
    } else {
      g.bet = RoundHalfEven(value);
    }
    if (g.bet >= 0 && g.bet <= v.playerCash) break;
    // the answer began two columns per character before the cursor
    const int column = std::max(1, CursorColumn(t) - 2 * static_cast<int>(answer.size()));
    TryAgainAt(t, column);
    MoveCursor(t, 2, column);
  }
  SetColor(t, 0, 7);
  DrawMoneyAt(t, kBetRow, g.bet);
  ClearMessageRows(t);
}

// "ENTER YOUR COMMAND : " and its underscore, which blinks on the local screen only.
std::string ReadCommand(Terminal& t) {
  SetColor(t, 7, 0);
  PrintAt(t, 3, 4, "ENTER YOUR COMMAND : ");
  WriteLocalMark(t, "_", 23, 0);
  SendString(t, "_");
  MoveCursor(t, 3, 25);
  return ReadCallerLine(t, 1);
}

}  // namespace

RollSettlement SettleRoll(int32_t cash, int32_t bet, int matches) {
  if (matches == 0) {
    const int64_t left = static_cast<int64_t>(cash) - bet;
    return {false, bet, left < 1 ? 0 : static_cast<int32_t>(left)};
  }
  const int64_t room = std::numeric_limits<int32_t>::max() - static_cast<int64_t>(cash);
  const int64_t win =
      std::min(static_cast<int64_t>(bet) * matches * matches, std::max<int64_t>(room, 0));
  return {true, static_cast<int32_t>(win), static_cast<int32_t>(cash + win)};
}

void PlayLuckyDice(Terminal& t, RandomSource& rng, VisitState& v) {
  ShowScreen(t, v.dataPath + "DICE.ANS", v.visitMode);
  if (v.playerCash < 0) return;
  DiceGame g;
  g.bet = RoundHalfEven(v.playerCash / 2.0);
  SetColor(t, 0, 7);
  PrintAt(t, kNameRow, kNameColumn, v.playerName);
  DrawMoneyAt(t, kCashRow, v.playerCash);
  DrawMoneyAt(t, kBetRow, g.bet);
  PrintAt(t, kLuckyRow, 18, SignedDecimal(g.luckyNumber));
  ClearMessageRows(t);
  while (v.playerCash != 0) {
    if (v.playerCash >= kBillion) AddBillionaire(t, v);
    const std::string command = ReadCommand(t);
    if (command == "*") {
      g.quitRequested = true;
    } else if (command.empty()) {
      Roll(t, rng, v, g);
    } else if (command == "N") {
      ChangeLuckyNumber(t, g);
    } else if (command == "B") {
      ChangeBet(t, v, g);
    }
    if (g.quitRequested) return;
  }
}

}  // namespace mp
