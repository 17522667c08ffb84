// Lucky Dice's rules apart from its board: the game's state, the three dice drawn from the random
// source, the lucky number and the settlement of a roll. No terminal here; the command loop that
// paints and asks is in lucky_dice.h.
//
// The balance never leaves the signed 32-bit range: a win is cut to what lifts the balance to
// exactly 2,147,483,647, and the result line shows the amount actually credited. A loss never
// takes the balance below 0.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/clock.h"
#include "games/random_source.h"

namespace mp {

// The game's constants, today's values as the defaults; a settings file may supply others.
struct DiceRules {
  int16_t luckyNumber = 3;  // the number a game starts with
  std::array<int, 4> multiplier = {0, 1, 4,
                                   9};  // the bet's multiple won, by matching dice; 0 loses
};

struct DiceGame {
  int32_t bet = 0;
  int16_t luckyNumber = 3;
  std::array<int16_t, 3> diceValues{};
  int16_t matchingDice = 0;
  bool quitRequested = false;
};

// A game for a caller holding `cash`: half of it as the bet, the rules' lucky number.
DiceGame StartDice(int32_t cash, const DiceRules& rules = {});

// Die k (1-3) after a reseed from the clock: floor(R x 6) + 1, counted when it shows the lucky
// number. A roll is the three dice in turn with the count started at 0.
void RollDie(DiceGame& g, int k, RandomSource& rng, Clock& clock);
void RollDice(DiceGame& g, RandomSource& rng, Clock& clock);

// The answer to "ENTER A NEW NUMBER (1-6)": one digit 1-6, or nothing (asked again).
std::optional<int16_t> LuckyNumberFromAnswer(std::string_view answer);

struct RollSettlement {
  bool won;
  int32_t amount;  // shown after "WON $" or "LOST $"
  int32_t cash;    // the new balance
};

// A roll with `matches` dice on the lucky number: a multiplier of 0 loses the bet (the balance
// stops at 0), otherwise it wins bet x multiplier (1, 4, 9 for 1-3 matches; cut so the balance
// stops at 2,147,483,647).
RollSettlement SettleRoll(int32_t cash, int32_t bet, int matches, const DiceRules& rules = {});

}  // namespace mp
