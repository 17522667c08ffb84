// The stake of Hangman and Lucky Dice: half the cash to begin with, and the answer to "ENTER A NEW
// BET" turned into a bet. No terminal here.
#pragma once

#include <cstdint>
#include <string_view>

namespace mp {

// Half the cash, halves to the even dollar (501 -> 250, 503 -> 252).
int32_t DefaultBet(int32_t cash);
// The bet an answer asks for: all the cash for ENTER alone or more than the cash, otherwise the
// answer's leading number to the nearest dollar (halves to even; no number counts as 0).
int32_t BetFromAnswer(std::string_view answer, int32_t cash);
// A bet is taken when it is 0 to the cash; a negative one is asked again.
bool BetAccepted(int32_t bet, int32_t cash);

}  // namespace mp
