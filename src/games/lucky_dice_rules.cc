// Lucky Dice's draw and settlement over the game's state.
#include "games/lucky_dice_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "games/bet_rules.h"

namespace mp {

// Draws dice, counts those on the lucky number and settles the bet by that count. RollDie adds to
// matchingDice without clearing it, so whoever rolls die by die must set it to 0 first, as
// RollDice does. SettleRoll changes nothing itself; its caller stores the new balance.
DiceGame StartDice(int32_t cash, const DiceRules& rules) {
  DiceGame g;
  g.bet = DefaultBet(cash);
  g.luckyNumber = rules.luckyNumber;
  return g;
}

void RollDie(DiceGame& g, int k, RandomSource& rng, Clock& clock) {
  ReseedFromClock(rng, clock);
  const auto value = static_cast<int16_t>(std::floor(NextRandom(rng) * 6) + 1);
  g.diceValues[k - 1] = value;
  if (value == g.luckyNumber) ++g.matchingDice;
}

void RollDice(DiceGame& g, RandomSource& rng, Clock& clock) {
  g.matchingDice = 0;
  for (int k = 1; k <= 3; ++k) RollDie(g, k, rng, clock);
}

std::optional<int16_t> LuckyNumberFromAnswer(std::string_view answer) {
  if (answer.size() == 1 && answer[0] >= '1' && answer[0] <= '6')
    return static_cast<int16_t>(answer[0] - '0');
  return std::nullopt;
}

RollSettlement SettleRoll(int32_t cash, int32_t bet, int matches, const DiceRules& rules) {
  const int multiplier = rules.multiplier[std::clamp(matches, 0, 3)];
  if (multiplier == 0) {
    const int64_t left = static_cast<int64_t>(cash) - bet;
    return {false, bet, left < 1 ? 0 : static_cast<int32_t>(left)};
  }
  // Worked in 64 bits so that neither the product nor the sum overflows. With cash of
  // 2,147,483,600 the room is 47, so a bet of 100 with three matches pays 47 instead of 900.
  const int64_t room = std::numeric_limits<int32_t>::max() - static_cast<int64_t>(cash);
  const int64_t win = std::min(static_cast<int64_t>(bet) * multiplier, std::max<int64_t>(room, 0));
  return {true, static_cast<int32_t>(win), static_cast<int32_t>(cash + win)};
}

}  // namespace mp
