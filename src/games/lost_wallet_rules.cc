// Lost Wallet's draw, hints and shrinking wallet over the hunt's state.
#include "games/lost_wallet_rules.h"

#include <cmath>

#include "common/numbers.h"

namespace mp {

namespace {

// Draws what a hunt hides, judges guesses against it and shrinks the wallet between tries, with
// everything kept in the WalletHunt that is passed along. DrawHunt fills it first. For each try
// the guess must be in guessLetter and guessDigit before JudgeGuess runs, and its result then goes
// to EndTry, which pays a find and readies the next try.
struct OwnerTexts {
  std::string_view owner, cashKind;
};
constexpr OwnerTexts kYours = {"YOURS", "TOTAL"};
constexpr OwnerTexts kNotYours = {"NOT YOURS", "ADDITIONAL"};

// floor(R x n) + 1 after a reseed from the clock.
int DrawOneTo(RandomSource& rng, Clock& clock, int n) {
  ReseedFromClock(rng, clock);
  return static_cast<int>(std::floor(NextRandom(rng) * n)) + 1;
}

}  // namespace

WalletHunt DrawHunt(RandomSource& rng, Clock& clock, int32_t cash, const WalletRules& rules) {
  WalletHunt h;
  h.walletIsYours = DrawOneTo(rng, clock, rules.ownWalletOdds) == 1;
  const OwnerTexts& texts = h.walletIsYours ? kYours : kNotYours;
  h.ownerText = texts.owner;
  h.cashKindText = texts.cashKind;
  // 1-26 plus 64 gives the character codes 65-90, the same form ParseCoordinates returns, so the
  // two compare directly.
  h.hiddenLetter = DrawOneTo(rng, clock, 26) + 64;
  h.hiddenDigit = DrawOneTo(rng, clock, 9);
  h.walletCash = cash;
  h.tries = 1;
  return h;
}

std::optional<Coordinates> ParseCoordinates(std::string_view answer) {
  if (answer.size() != 2) return std::nullopt;
  if (answer[0] < 'A' || answer[0] > 'Z' || answer[1] < '1' || answer[1] > '9') return std::nullopt;
  return Coordinates{answer[0], answer[1] - '0'};
}

void SetHints(WalletHunt& h) {
  // Letters grow eastward: hidden C (67) against guess F (70) gives WEST. A matching letter leaves
  // the hint empty.
  h.horizontalHint = h.hiddenLetter < h.guessLetter   ? "WEST"
                     : h.hiddenLetter > h.guessLetter ? "EAST"
                                                      : "";
  h.verticalHint = h.hiddenDigit > h.guessDigit   ? "NORTH"
                   : h.hiddenDigit < h.guessDigit ? "SOUTH"
                                                  : "";
}

bool WalletFound(const WalletHunt& h) {
  return h.hiddenLetter == h.guessLetter && h.hiddenDigit == h.guessDigit;
}

int32_t ShrinkWallet(int32_t walletCash, int32_t playerCash, const WalletRules& rules) {
  // The float factor is widened, not replaced by an exact 0.7: a wallet of 5 gives 3.4999999 and
  // so 3, where 3.5 would round to 4.
  int32_t w = RoundHalfEven(static_cast<double>(walletCash) * static_cast<double>(rules.shrink));
  return w < 1 || w > playerCash ? 0 : w;
}

int32_t CashAfterFind(int32_t playerCash, int32_t walletCash, bool yours) {
  return yours ? walletCash : AddClamped(playerCash, walletCash);
}

bool JudgeGuess(WalletHunt& h) {
  SetHints(h);
  return WalletFound(h);
}

void EndTry(WalletHunt& h, int32_t& playerCash, bool found, const WalletRules& rules) {
  // The find is paid before the wallet shrinks, so the caller gets the amount this try was played
  // for; the shrunken wallet is then held against the new cash.
  if (found) playerCash = CashAfterFind(playerCash, h.walletCash, h.walletIsYours);
  ++h.tries;
  h.walletCash = ShrinkWallet(h.walletCash, playerCash, rules);
}

}  // namespace mp
