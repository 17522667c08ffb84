// Lost Wallet's rules apart from its board: the hunt's state, the owner, letter and digit drawn
// from the random source, the compass hints, and the wallet that holds less with every try. No
// terminal here; the hunts that paint and ask are in lost_wallet.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "games/random_source.h"

namespace mp {

// The game's constants, today's values as the defaults; a settings file may supply others.
struct WalletRules {
  int ownWalletOdds = 10;  // the wallet is the caller's own one time in this many
  float shrink = 0.7f;     // the wallet's factor per try, in single precision (0.699999988...)
};

// The state of one hunt.
struct WalletHunt {
  bool walletIsYours = false;
  std::string ownerText, cashKindText;
  int hiddenLetter = 'A';  // character code, 65-90
  int hiddenDigit = 1;
  int32_t walletCash = 0;
  int tries = 1;
  int guessLetter = 0, guessDigit = 0;
  std::string verticalHint, horizontalHint;
};

// A new hunt for a caller holding `cash`: owner, then letter, then digit, each drawn after a
// reseed from the clock.
WalletHunt DrawHunt(RandomSource& rng, Clock& clock, int32_t cash, const WalletRules& rules = {});

// An answer at the coordinates prompt: exactly a letter A-Z and a digit 1-9.
struct Coordinates {
  int letter = 0;  // character code, 65-90
  int digit = 0;
};
std::optional<Coordinates> ParseCoordinates(std::string_view answer);

// Sets the hunt's verticalHint and horizontalHint for its last guess.
void SetHints(WalletHunt& h);
bool WalletFound(const WalletHunt& h);

// The wallet after a try: x 0.7 in single precision, to the nearest dollar (halves to even);
// 0 when that falls below 1 or above the caller's cash.
int32_t ShrinkWallet(int32_t walletCash, int32_t playerCash, const WalletRules& rules = {});
// The cash after the find: the wallet's content added, or, for the caller's own, instead.
int32_t CashAfterFind(int32_t playerCash, int32_t walletCash, bool yours);
// A try at the hunt's last coordinates has two steps, with the board shown between them: the
// judgement (the hints set; true when the wallet is found), then its end (the cash changed on a
// find, the next try with a smaller wallet).
bool JudgeGuess(WalletHunt& h);
void EndTry(WalletHunt& h, int32_t& playerCash, bool found, const WalletRules& rules = {});

}  // namespace mp
