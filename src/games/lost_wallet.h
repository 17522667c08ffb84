// Lost Wallet, choice "3" of the main menu: a wallet hidden on a 26 x 9 grid, found by compass
// hints, holding less with every try; the caller's own one time in ten.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/visit_state.h"
#include "games/random_source.h"
#include "games/spots_file.h"
#include "terminal/terminal.h"

namespace mp {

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
WalletHunt DrawHunt(RandomSource& rng, Clock& clock, int32_t cash);

// An answer at the coordinates prompt: exactly a letter A-Z and a digit 1-9.
struct Coordinates {
  int letter = 0;  // character code, 65-90
  int digit = 0;
};
std::optional<Coordinates> ParseCoordinates(std::string_view answer);

// Sets the hunt's verticalHint and horizontalHint for its last guess.
void SetHints(WalletHunt& h);
bool WalletFound(const WalletHunt& h);

// The grid point of letter code L and digit d: row 17 - d, column 2 * L - 128.
Spot GridSpot(int letter, int digit);
// The mark of a try: its number below 10, "*" from the tenth on.
std::string TryMark(int tries);
// The clean grid character at a point, which clears a mark.
std::string_view GridCharacter(const Spot& s);

// The wallet after a try: x 0.7 in single precision, to the nearest dollar (halves to even);
// 0 when that falls below 1 or above the caller's cash.
int32_t ShrinkWallet(int32_t walletCash, int32_t playerCash);
// The cash after the find: the wallet's content added, or, for the caller's own, instead.
int32_t CashAfterFind(int32_t playerCash, int32_t walletCash, bool yours);

void PlayLostWallet(Terminal& t, RandomSource& rng, VisitState& v);

}  // namespace mp
