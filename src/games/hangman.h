// Hangman, choice "1" of the main menu: a hidden word from a list chosen by the balance, guessed a
// letter at a time against a payoff that shrinks by a fifth with every wrong letter. The turns are
// here, the rules in hangman_rules.h, painting the board in hangman_board.h, the word draw from
// the lists in hangman_words.h.
#pragma once

#include <cstdint>

#include "common/visit_state.h"
#include "games/bet_rules.h"
#include "games/hangman_rules.h"
#include "games/random_source.h"
#include "terminal/terminal.h"

namespace mp {

// Plays games until the caller declines another, quits with "*" or has no cash left. Changes
// v.playerCash in memory only; the score file is written when the caller leaves the door.
void PlayHangman(Terminal& t, RandomSource& rng, VisitState& v, const HangmanRules& rules = {});

}  // namespace mp
