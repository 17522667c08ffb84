// Hangman, choice "1" of the main menu: a hidden word from a list chosen by the balance, guessed a
// letter at a time against a payoff that shrinks by a fifth with every wrong letter. The rules and
// turns are here; painting the board is in hangman_board.h, the word draw from the lists in
// hangman_words.h.
#pragma once

#include <cstdint>

#include "common/visit_state.h"
#include "games/random_source.h"
#include "terminal/terminal.h"

namespace mp {

// Plays games until the caller declines another, quits with "*" or has no cash left. Changes
// v.playerCash in memory only; the score file is written when the caller leaves the door.
void PlayHangman(Terminal& t, RandomSource& rng, VisitState& v);

// Half the cash, halves to the even dollar (501 -> 250, 503 -> 252).
int32_t DefaultBet(int32_t cash);
// The payoff after one more wrong letter: times 0.8 held in single precision (0.800000011920929),
// halves to even, never below 0. From 100: 80, 64, 51, 41, 33, 26, 21, 17.
int32_t NextPayoff(int32_t payoff);

}  // namespace mp
