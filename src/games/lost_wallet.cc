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
  PrintMoney(t, v.PlayerCash);
  MoveCursor(t, 22, 20);
  PrintMoney(t, h.WalletCash);
}

void ShowHuntStart(Terminal& t, const VisitState& v, const WalletHunt& h) {
  SetColor(t, 0, 7);
  PrintAt(t, 20, 17, v.PlayerName);
  ShowPurses(t, v, h);
  ClearMessageRows(t);
}

// Reads answers until one names a grid point; false when the caller quits with "*".
bool ReadGuess(Terminal& t, WalletHunt& h) {
  SetColor(t, 7, 0);
  PrintAt(t, 3, 3, "Look for wallet at what coordinates? ");
  for (;;) {
    std::string answer;
    ReadCallerLine(t, answer, 2);
    if (answer == "*") return false;
    if (ParseCoordinates(answer, h.GuessLetter, h.GuessDigit)) return true;
    PrintBoth(t, "\a", ";");
    PrintAt(t, 3, 41, "        <----(try again)      ");
    MoveCursor(t, 3, 41);
  }
}

void ShowFind(Terminal& t, const WalletHunt& h) {
  ClearMessageRows(t);
  PrintAt(t, 2, 3, "CONGRATULATIONS! YOU FOUND IT IN " + SignedDecimal(h.Tries) + " TRIES!");
  PrintAt(t, 3, 3,
          "THE WALLET WAS " + h.OwnerText + " SO YOUR " + h.CashKindText +
              " CASH = " + SignedDecimal(h.WalletCash));
  SetColor(t, 20, 0);
  PrintAt(t, 2, 67, " press");
  PrintAt(t, 3, 67, "[ENTER] ");
  std::string ignored;
  ReadCallerLine(t, ignored, 1);
}

// One hunt's guesses up to the find; false when the caller quits with "*".
bool PlayHunt(Terminal& t, VisitState& v, WalletHunt& h, SpotsFile& spots) {
  for (;;) {
    if (!ReadGuess(t, h)) return false;
    Spot s = GridSpot(h.GuessLetter, h.GuessDigit);
    spots.Append(s);
    SetColor(t, 4, 0);
    PrintAt(t, s.row, s.column, TryMark(h.Tries));
    SetHints(h);
    bool found = WalletFound(h);
    if (found) {
      ShowFind(t, h);
      v.PlayerCash = CashAfterFind(v.PlayerCash, h.WalletCash, h.WalletIsYours);
    } else {
      ClearMessageRows(t);
      PrintAt(t, 2, 3, "THE WALLET IS FURTHER " + h.VerticalHint + h.HorizontalHint);
    }
    ++h.Tries;
    h.WalletCash = ShrinkWallet(h.WalletCash, v.PlayerCash);
    ShowPurses(t, v, h);
    if (found) return true;
  }
}

bool WantsAnotherHunt(Terminal& t) {
  ClearMessageRows(t);
  PrintAt(t, 2, 3, "PLAY AGAIN? (y/N) ");
  std::string answer;
  ReadCallerLine(t, answer, 1);
  return answer.find('Y') != std::string::npos;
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
  h.WalletIsYours = static_cast<int>(std::floor(NextRandom(rng) * 10)) + 1 == 1;
  const OwnerTexts& texts = h.WalletIsYours ? kYours : kNotYours;
  h.OwnerText = texts.owner;
  h.CashKindText = texts.cashKind;
  ReseedFromClock(rng, clock);
  h.HiddenLetter = static_cast<int>(std::floor(NextRandom(rng) * 26)) + 65;
  ReseedFromClock(rng, clock);
  h.HiddenDigit = static_cast<int>(std::floor(NextRandom(rng) * 9)) + 1;
  h.WalletCash = cash;
  h.Tries = 1;
  return h;
}

bool ParseCoordinates(std::string_view answer, int& letter, int& digit) {
  if (answer.size() != 2) return false;
  if (answer[0] < 'A' || answer[0] > 'Z' || answer[1] < '1' || answer[1] > '9') return false;
  letter = answer[0];
  digit = answer[1] - '0';
  return true;
}

void SetHints(WalletHunt& h) {
  h.HorizontalHint = h.HiddenLetter < h.GuessLetter   ? "WEST"
                     : h.HiddenLetter > h.GuessLetter ? "EAST"
                                                      : "";
  h.VerticalHint = h.HiddenDigit > h.GuessDigit   ? "NORTH"
                   : h.HiddenDigit < h.GuessDigit ? "SOUTH"
                                                  : "";
}

bool WalletFound(const WalletHunt& h) {
  return h.HiddenLetter == h.GuessLetter && h.HiddenDigit == h.GuessDigit;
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
  ShowScreen(t, v.DataPath + "WALLET.ANS", v.VisitMode, v.DataPath);
  SetColor(t, 0, 7);
  PrintAt(t, 21, 14, ".....$ ");
  SpotsFile spots;
  for (;;) {
    if (v.PlayerCash <= 0) return;
    if (v.PlayerCash >= kBillion) AddBillionaire(t, v);
    WalletHunt h = DrawHunt(rng, *t.clock, v.PlayerCash);
    ShowHuntStart(t, v, h);
    spots.Start();
    if (!PlayHunt(t, v, h, spots)) return;
    if (!WantsAnotherHunt(t)) return;
    ClearMarks(t, spots);
  }
}

}  // namespace mp
