// The players' instructions: one help page per game, in the door's style (a double box, the
// title in yellow, the rules in white), drawn over the screen the caller is on and taken away
// again after a key. The pages' figures come from the games' own rules, so a sysop's settings
// show as they play.
#pragma once

#include <string>
#include <vector>

#include "games/hangman_rules.h"
#include "games/lost_wallet_rules.h"
#include "games/lotto_rules.h"
#include "games/lucky_dice_rules.h"
#include "terminal/terminal.h"

namespace mp {

struct HelpPage {
  std::string title;
  std::vector<std::string> lines;  // at most 17, each at most 74 characters
};

HelpPage HangmanHelp(const HangmanRules& rules);
HelpPage DiceHelp(const DiceRules& rules);
HelpPage WalletHelp(const WalletRules& rules);
HelpPage LottoHelp(const LottoRules& rules);

// The page over the current screen; after the caller's key the screen is as it was.
void ShowHelpPage(Terminal& t, const HelpPage& page);

}  // namespace mp
