// Lotto, choice "4" of the main menu: six two-digit sets against six draws, paid from the daily
// jackpot in JACKPOT.DAT that every caller shares.
#pragma once

#include "common/visit_state.h"
#include "games/lotto_rules.h"
#include "games/random_source.h"
#include "terminal/terminal.h"

namespace mp {

// The game's turns until the caller leaves; its rules are in lotto_rules.h.
void PlayLotto(Terminal& t, RandomSource& rng, VisitState& v, const LottoRules& rules = {});

}  // namespace mp
