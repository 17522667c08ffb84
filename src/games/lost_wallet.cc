// Lost Wallet's hunts on the WALLET board: the guesses marked on the grid, the hints and the find
// painted at the board's places, and the marks cleared for the next hunt.
#include "games/lost_wallet.h"

#include <algorithm>
#include <array>

#include "bank/billionaires.h"
#include "common/numbers.h"
#include "games/game_help.h"
#include "games/print_at.h"
#include "terminal/line_editor.h"
#include "terminal/money.h"
#include "terminal/output.h"
#include "terminal/screens.h"

namespace mp {

namespace {

// The places on the WALLET board.
namespace place {
constexpr BoardPlace kResult{2, 3};     // hints, the find, the play-again question
constexpr BoardPlace kQuestion{3, 3};   // the coordinates prompt, the wallet's owner
constexpr BoardPlace kTryAgain{3, 41};  // the refusal after a bad answer, and the next field
constexpr BoardPlace kPress{2, 67};     // " press" over "[ENTER] "
constexpr BoardPlace kPressEnter{3, 67};
constexpr BoardPlace kName{20, 17};
constexpr BoardPlace kCashLabel{21, 14};  // ".....$ " before the wallet's cash
constexpr BoardPlace kCash{21, 20};
constexpr BoardPlace kWallet{22, 20};
}  // namespace place

// The grid's own characters, which clear a mark: by column (2, 3 to 51, 52), then by row (8 at
// the top, 9 to 15, 16 at the bottom).
constexpr std::array<std::array<std::string_view, 3>, 3> kGridCharacters = {{
    /* column 2  */ {"\xda", "\xc3", "\xc0"},
    /* 3 to 51   */ {"\xc2", "\xc5", "\xc1"},
    /* column 52 */ {"\xbf", "\xb4", "\xd9"},
}};

void ShowPurses(Terminal& t, const VisitState& v, const WalletHunt& h) {
  SetColor(t, 0, 7);
  MoveTo(t, place::kCash);
  PrintMoney(t, v.playerCash);
  MoveTo(t, place::kWallet);
  PrintMoney(t, h.walletCash);
}

void ShowHuntStart(Terminal& t, const VisitState& v, const WalletHunt& h) {
  SetColor(t, 0, 7);
  PrintAt(t, place::kName, v.playerName);
  ShowPurses(t, v, h);
  ClearMessageRows(t);
}

// Reads answers until one names a grid point; false when the caller quits with "*".
bool ReadGuess(Terminal& t, WalletHunt& h, const WalletRules& rules) {
  SetColor(t, 7, 0);
  PrintAt(t, place::kQuestion, "Look for wallet at what coordinates? ");
  for (;;) {
    const std::string answer = ReadCallerLine(t, 2);
    if (answer == "*") return false;
    if (answer == "?") {  // the rules, then the question again
      ShowHelpPage(t, WalletHelp(rules));
      SetColor(t, 7, 0);
      PrintAt(t, place::kQuestion, "Look for wallet at what coordinates? ");
      continue;
    }
    if (std::optional<Coordinates> at = ParseCoordinates(answer)) {
      h.guessLetter = at->letter;
      h.guessDigit = at->digit;
      return true;
    }
    PrintBoth(t, "\a", ";");
    PrintAt(t, place::kTryAgain, "        <----(try again)      ");
    MoveTo(t, place::kTryAgain);
  }
}

void ShowFind(Terminal& t, const WalletHunt& h) {
  ClearMessageRows(t);
  PrintAt(t, place::kResult,
          "CONGRATULATIONS! YOU FOUND IT IN " + SignedDecimal(h.tries) + " TRIES!");
  PrintAt(t, place::kQuestion,
          "THE WALLET WAS " + h.ownerText + " SO YOUR " + h.cashKindText +
              " CASH = " + SignedDecimal(h.walletCash));
  SetColor(t, 20, 0);
  PrintAt(t, place::kPress, " press");
  PrintAt(t, place::kPressEnter, "[ENTER] ");
  ReadCallerLine(t, 1);
}

// One hunt's guesses up to the find; false when the caller quits with "*".
bool PlayHunt(Terminal& t, VisitState& v, WalletHunt& h, SpotsFile& spots,
              const WalletRules& rules) {
  for (;;) {
    if (!ReadGuess(t, h, rules)) return false;
    Spot s = GridSpot(h.guessLetter, h.guessDigit);
    spots.Append(s);
    SetColor(t, 4, 0);
    PrintAt(t, s.row, s.column, TryMark(h.tries));
    const bool found = JudgeGuess(h);
    if (found) {
      // A caller who hangs up at the news of his own (smaller) wallet still gets it.
      v.stakeInPlay =
          std::max<int64_t>(0, static_cast<int64_t>(v.playerCash) -
                                   CashAfterFind(v.playerCash, h.walletCash, h.walletIsYours));
      ShowFind(t, h);
    } else {
      ClearMessageRows(t);
      PrintAt(t, place::kResult, "THE WALLET IS FURTHER " + h.verticalHint + h.horizontalHint);
    }
    EndTry(h, v.playerCash, found, rules);
    v.stakeInPlay = 0;
    ShowPurses(t, v, h);
    if (found) return true;
  }
}

bool WantsAnotherHunt(Terminal& t) {
  ClearMessageRows(t);
  PrintAt(t, place::kResult, "PLAY AGAIN? (y/N) ");
  return ReadCallerLine(t, 1).find('Y') != std::string::npos;
}

void ClearMarks(Terminal& t, SpotsFile& spots) {
  std::vector<Spot> guessed = spots.SpotsGuessed();
  SetColor(t, 2, 0);
  for (const Spot& s : guessed) PrintAt(t, s.row, s.column, GridCharacter(s));
}

}  // namespace

Spot GridSpot(int letter, int digit) { return {17 - digit, 2 * letter - 128}; }

std::string TryMark(int tries) { return tries < 10 ? std::to_string(tries) : "*"; }

std::string_view GridCharacter(const Spot& s) {
  int columnKind = s.column == 2 ? 0 : s.column == 52 ? 2 : 1;
  int rowKind = s.row == 8 ? 0 : s.row == 16 ? 2 : 1;
  return kGridCharacters[columnKind][rowKind];
}

void PlayLostWallet(Terminal& t, RandomSource& rng, VisitState& v, const WalletRules& rules) {
  ShowScreen(t, v.dataPath + "WALLET.ANS", v.visitMode);
  SetColor(t, 0, 7);
  PrintAt(t, place::kCashLabel, ".....$ ");
  SpotsFile spots;
  for (;;) {
    if (v.playerCash <= 0) return;
    if (v.playerCash >= kBillion) AddBillionaire(t, v);
    WalletHunt h = DrawHunt(rng, TerminalClock(t), v.playerCash, rules);
    ShowHuntStart(t, v, h);
    spots.Start();
    if (!PlayHunt(t, v, h, spots, rules)) return;
    if (!WantsAnotherHunt(t)) return;
    ClearMarks(t, spots);
  }
}

}  // namespace mp
