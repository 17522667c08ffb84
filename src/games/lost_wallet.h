// Lost Wallet, choice "3" of the main menu: a wallet hidden on a 26 x 9 grid, found by compass
// hints, holding less with every try; the caller's own one time in ten. The rules are in
// lost_wallet_rules.h; this is the hunt on the WALLET board.
#pragma once

#include <string>
#include <string_view>

#include "common/visit_state.h"
#include "games/lost_wallet_rules.h"
#include "games/random_source.h"
#include "games/spots_file.h"
#include "terminal/terminal.h"

namespace mp {

// The grid point of letter code L and digit d: row 17 - d, column 2 * L - 128.
Spot GridSpot(int letter, int digit);
// The mark of a try: its number below 10, "*" from the tenth on.
std::string TryMark(int tries);
// The clean grid character at a point, which clears a mark.
std::string_view GridCharacter(const Spot& s);

void PlayLostWallet(Terminal& t, RandomSource& rng, VisitState& v, const WalletRules& rules = {});

}  // namespace mp
