// Lucky Dice, choice "2" of the main menu: three dice against a lucky number from 1 to 6. A roll
// without the number loses the bet; m matching dice win the bet times m squared. The rules are in
// lucky_dice_rules.h; this is the command loop on the DICE board.
#pragma once

#include <array>
#include <string_view>

#include "common/visit_state.h"
#include "games/lucky_dice_rules.h"
#include "games/random_source.h"
#include "terminal/terminal.h"

namespace mp {

// Runs the command loop until "*" or an empty balance. Changes v.playerCash in memory only; the
// score file is written when the caller leaves the door.
void PlayLuckyDice(Terminal& t, RandomSource& rng, VisitState& v, const DiceRules& rules = {});

// The face of die value v (1-6) is kDiceFaces[v - 1]: top, middle and bottom row, "\xfe" a pip.
constexpr std::array<std::array<std::string_view, 3>, 6> kDiceFaces = {{
    {"   ", " \xfe ", "   "},
    {"\xfe  ", "   ", "  \xfe"},
    {"\xfe  ", " \xfe ", "  \xfe"},
    {"\xfe \xfe", "   ", "\xfe \xfe"},
    {"\xfe \xfe", " \xfe ", "\xfe \xfe"},
    {"\xfe \xfe", "\xfe \xfe", "\xfe \xfe"},
}};

}  // namespace mp
