// Lucky Dice, choice "2" of the main menu: three dice against a lucky number from 1 to 6. A roll
// without the number loses the bet; m matching dice win the bet times m squared.
//
// The balance never leaves the signed 32-bit range: a win is cut to what lifts the balance to
// exactly 2,147,483,647, and the result line shows the amount actually credited. A loss never
// takes the balance below 0.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/visit_state.h"
#include "games/random_source.h"
#include "terminal/terminal.h"

namespace mp {

// Runs the command loop until "*" or an empty balance. Changes v.playerCash in memory only; the
// score file is written when the caller leaves the door.
void PlayLuckyDice(Terminal& t, RandomSource& rng, VisitState& v);

// The face of die value v (1-6) is kDiceFaces[v - 1]: top, middle and bottom row, "\xfe" a pip.
constexpr std::array<std::array<std::string_view, 3>, 6> kDiceFaces = {{
    {"   ", " \xfe ", "   "},
    {"\xfe  ", "   ", "  \xfe"},
    {"\xfe  ", " \xfe ", "  \xfe"},
    {"\xfe \xfe", "   ", "\xfe \xfe"},
    {"\xfe \xfe", " \xfe ", "\xfe \xfe"},
    {"\xfe \xfe", "\xfe \xfe", "\xfe \xfe"},
}};

struct RollSettlement {
  bool won;
  int32_t amount;  // shown after "WON $" or "LOST $"
  int32_t cash;    // the new balance
};

// A roll with `matches` dice on the lucky number: 0 loses the bet (the balance stops at 0),
// 1-3 win bet x matches x matches (cut so the balance stops at 2,147,483,647).
RollSettlement SettleRoll(int32_t cash, int32_t bet, int matches);

}  // namespace mp
