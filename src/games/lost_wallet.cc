// Lost Wallet: the hunts, the guesses on the grid and the marks cleared for the next hunt.
#include "games/lost_wallet.h"

#include <array>
#include <cmath>

#include "bank/billionaires.h"
#include "common/numbers.h"
#include "games/print_at.h"
#include "terminal/line_editor.h"
#include "terminal/money.h"
#include "terminal/output.h"
#include "terminal/screens.h"

namespace mp {

namespace {

constexpr float kShrink = 0.7f;  // 0.699999988079071 once widened

// The grid's own characters, which clear a mark: by column (2, 3 to 51, 52), then by row (8 at
// the top, 9 to 15, 16 at the bottom).
constexpr std::array<std::array<std::string_view, 3>, 3> kGridCharacters = {{
    /* column 2  */ {"\xda", "\xc3", "\xc0"},
    /* 3 to 51   */ {"\xc2", "\xc5", "\xc1"},
    /* column 52 */ {"\xbf", "\xb4", "\xd9"},
}};

struct OwnerTexts {
  std::string_view owner, cashKind;
};
constexpr OwnerTexts kYours = {"YOURS", "TOTAL"};
constexpr OwnerTexts kNotYours = {"NOT YOURS", "ADDITIONAL"};

void ShowPurses(Terminal& t, const VisitState& v, const WalletHunt& h) {
  SetColor(t, 0, 7);
  MoveCursor(t, 21, 20);
  PrintMoney(t, v.playerCash);
  MoveCursor(t, 22, 20);
  PrintMoney(t, h.walletCash);
}

void ShowHuntStart(Terminal& t, const VisitState& v, const WalletHunt& h) {
  SetColor(t, 0, 7);
  PrintAt(t, 20, 17, v.playerName);
  ShowPurses(t, v, h);
  ClearMessageRows(t);
}

// Reads answers until one names a grid point; false when the caller quits with "*".
bool ReadGuess(Terminal& t, WalletHunt& h) {
  SetColor(t, 7, 0);
  PrintAt(t, 3, 3, "Look for wallet at what coordinates? ");
  for (;;) {
    const std::string answer = ReadCallerLine(t, 2);
    if (answer == "*") return false;
    if (std::optional<Coordinates> at = ParseCoordinates(answer)) {
      h.guessLetter = at->letter;
      h.guessDigit = at->digit;
      return true;
    }
    PrintBoth(t, "\a", ";");
    PrintAt(t, 3, 41, "        <----(try again)      ");
    MoveCursor(t, 3, 41);
  }
}

void ShowFind(Terminal& t, const WalletHunt& h) {
  ClearMessageRows(t);
  PrintAt(t, 2, 3, "CONGRATULATIONS! YOU FOUND IT IN " + SignedDecimal(h.tries) + " TRIES!");
  PrintAt(t, 3, 3,
          "THE WALLET WAS " + h.ownerText + " SO YOUR " + h.cashKindText +
              " CASH = " + SignedDecimal(h.walletCash));
  SetColor(t, 20, 0);
  PrintAt(t, 2, 67, " press");
  PrintAt(t, 3, 67, "[ENTER] ");
  ReadCallerLine(t, 1);
}

// One hunt's guesses up to the find; false when the caller quits with "*".
bool PlayHunt(Terminal& t, VisitState& v, WalletHunt& h, SpotsFile& spots) {
  for (;;) {
    if (!ReadGuess(t, h)) return false;
    Spot s = GridSpot(h.guessLetter, h.guessDigit);
    spots.Append(s);
    SetColor(t, 4, 0);
    PrintAt(t, s.row, s.column, TryMark(h.tries));
    SetHints(h);
    bool found = WalletFound(h);
    if (found) {
      // The find counts before it is shown: a caller who hangs up at the news keeps what it brings.
      v.playerCash = CashAfterFind(v.playerCash, h.walletCash, h.walletIsYours);
      ShowFind(t, h);
    } else {
      ClearMessageRows(t);
      PrintAt(t, 2, 3, "THE WALLET IS FURTHER " + h.verticalHint + h.horizontalHint);
    }
    ++h.tries;
    h.walletCash = ShrinkWallet(h.walletCash, v.playerCash);
    ShowPurses(t, v, h);
    if (found) return true;
  }
}

bool WantsAnotherHunt(Terminal& t) {
  ClearMessageRows(t);
  PrintAt(t, 2, 3, "PLAY AGAIN? (y/N) ");
  return ReadCallerLine(t, 1).find('Y') != std::string::npos;
}

void ClearMarks(Terminal& t, SpotsFile& spots) {
  std::vector<Spot> guessed = spots.SpotsGuessed();
  SetColor(t, 2, 0);
  for (const Spot& s : guessed) PrintAt(t, s.row, s.column, GridCharacter(s));
}

}  // namespace

WalletHunt DrawHunt(RandomSource& rng, Clock& clock, int32_t cash) {
  WalletHunt h;
  ReseedFromClock(rng, clock);
  h.walletIsYours = static_cast<int>(std::floor(NextRandom(rng) * 10)) + 1 == 1;
  const OwnerTexts& texts = h.walletIsYours ? kYours : kNotYours;
  h.ownerText = texts.owner;
  h.cashKindText = texts.cashKind;
  ReseedFromClock(rng, clock);
  h.hiddenLetter = static_cast<int>(std::floor(NextRandom(rng) * 26)) + 65;
  ReseedFromClock(rng, clock);
  h.hiddenDigit = static_cast<int>(std::floor(NextRandom(rng) * 9)) + 1;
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

Spot GridSpot(int letter, int digit) { return {17 - digit, 2 * letter - 128}; }

std::string TryMark(int tries) { return tries < 10 ? std::to_string(tries) : "*"; }

std::string_view GridCharacter(const Spot& s) {
  int columnKind = s.column == 2 ? 0 : s.column == 52 ? 2 : 1;
  int rowKind = s.row == 8 ? 0 : s.row == 16 ? 2 : 1;
  return kGridCharacters[columnKind][rowKind];
}

int32_t ShrinkWallet(int32_t walletCash, int32_t playerCash) {
  int32_t w = RoundHalfEven(static_cast<double>(walletCash) * static_cast<double>(kShrink));
  return w < 1 || w > playerCash ? 0 : w;
}

int32_t CashAfterFind(int32_t playerCash, int32_t walletCash, bool yours) {
  return yours ? walletCash : AddClamped(playerCash, walletCash);
}

void PlayLostWallet(Terminal& t, RandomSource& rng, VisitState& v) {
  ShowScreen(t, v.dataPath + "WALLET.ANS", v.visitMode);
  SetColor(t, 0, 7);
  PrintAt(t, 21, 14, ".....$ ");
  SpotsFile spots;
  for (;;) {
    if (v.playerCash <= 0) return;
    if (v.playerCash >= kBillion) AddBillionaire(t, v);
    WalletHunt h = DrawHunt(rng, TerminalClock(t), v.playerCash);
    ShowHuntStart(t, v, h);
    spots.Start();
    if (!PlayHunt(t, v, h, spots)) return;
    if (!WantsAnotherHunt(t)) return;
    ClearMarks(t, spots);
  }
}

}  // namespace mp
