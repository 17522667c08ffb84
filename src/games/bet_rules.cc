// The stake's rules shared by the games that let the caller change the bet.
#include "games/bet_rules.h"

#include "common/numbers.h"

namespace mp {

int32_t DefaultBet(int32_t cash) { return RoundHalfEven(cash / 2.0); }

int32_t BetFromAnswer(std::string_view answer, int32_t cash) {
  const double value = NumericValue(answer);
  return answer.empty() || value > cash ? cash : RoundHalfEven(value);
}

bool BetAccepted(int32_t bet, int32_t cash) { return bet >= 0 && bet <= cash; }

}  // namespace mp
