// The main menu: the broke and billionaire checks, the menu screen with its INFO.BBS header, and
// the dispatch of the caller's choice.
#include "visit/main_menu.h"

#include <string>
#include <string_view>

#include "bank/billionaires.h"
#include "bank/score_file.h"
#include "bank/top_ten.h"
#include "games/game_help.h"
#include "games/hangman.h"
#include "games/lost_wallet.h"
#include "games/lotto.h"
#include "games/lucky_dice.h"
#include "league/league_screen.h"
#include "league/league_setup.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "terminal/pause_prompt.h"
#include "terminal/screens.h"
#include "visit/end_visit.h"

namespace mp {

namespace {

void DrawInfoHeader(Terminal& t, VisitState& v) {
  SetColor(t, 12, 0);
  MoveCursor(t, 10, v.infoGap + 2);
  PrintBoth(t, v.bbsName, ";");
  SetColor(t, 15, 0);
  MoveCursor(t, 10, CursorColumn(t) + v.infoGap);
  PrintBoth(t, v.infoLine2, ";");
  SetColor(t, 9, 0);
  MoveCursor(t, 10, CursorColumn(t) + v.infoGap);
  PrintBoth(t, v.infoLine3, ";");
}

void ShowInformationPages(Terminal& t, VisitState& v) {
  ShowScreen(t, "SOURCECODE", v.visitMode);
  PausePrompt(t, "", 23, 1);
  ShowScreen(t, "ADDRESS", v.visitMode);
  PausePrompt(t, "", 23, 1);
}

// "?": which game's rules, then that game's help page over the menu.
void ShowRules(Terminal& t, const GamesSettings& games) {
  MoveCursor(t, 23, 4);
  SetColor(t, 14, 0);
  PrintBoth(t, "WHICH GAME'S RULES? (1-4) ", ";");
  SetColor(t, 7, 0);
  const std::string which = ReadCallerLine(t, 1);
  if (which == "1")
    ShowHelpPage(t, HangmanHelp(HangmanRules{}));
  else if (which == "2")
    ShowHelpPage(t, DiceHelp(DiceRules{}));
  else if (which == "3")
    ShowHelpPage(t, WalletHelp(WalletRules{}));
  else if (which == "4")
    ShowHelpPage(t, LottoHelp(LottoRules{.dailyJackpot = games.jackpotStart}));
}

// What a choice does; false when the visit is over.
using MenuAction = bool (*)(Terminal&, RandomSource&, VisitState&, const GamesSettings&);

bool Leave(Terminal&, RandomSource&, VisitState& v, const GamesSettings&) {
  SaveScoreFile(v);
  ChooseExitMessage(v);
  return false;
}

// The menu's choices: the key, its action, and for a game the label's row on the menu screen and
// whether the sysop has it open. The four games come first, in the order of the visit's
// gamesPlayed counts. ENTER alone leaves like "7". "L" is there only on a board in a league.
struct MenuEntry {
  std::string_view key;
  MenuAction run;
  std::string_view label = {};          // a game's name on the menu screen
  int row = 0;                          // the row of that label
  bool GamesSettings::*open = nullptr;  // a game the sysop may close
  bool league = false;                  // a choice of a board in a league only
};

constexpr int kLabelColumn = 13;
constexpr int kRefusalRow = 23;

constexpr MenuEntry kMenu[] = {
    {"1",
     [](Terminal& t, RandomSource& rng, VisitState& v, const GamesSettings&) {
       PlayHangman(t, rng, v);
       return true;
     },
     "HANGMAN", 13, &GamesSettings::hangman},
    {"2",
     [](Terminal& t, RandomSource& rng, VisitState& v, const GamesSettings&) {
       PlayLuckyDice(t, rng, v);
       return true;
     },
     "LUCKY DICE", 15, &GamesSettings::dice},
    {"3",
     [](Terminal& t, RandomSource& rng, VisitState& v, const GamesSettings&) {
       PlayLostWallet(t, rng, v);
       return true;
     },
     "LOST WALLET", 17, &GamesSettings::wallet},
    {"4",
     [](Terminal& t, RandomSource& rng, VisitState& v, const GamesSettings& games) {
       PlayLotto(t, rng, v, LottoRules{.dailyJackpot = games.jackpotStart});
       return true;
     },
     "LOTTO!", 19, &GamesSettings::lotto},
    {"5",
     [](Terminal& t, RandomSource&, VisitState& v, const GamesSettings&) {
       ShowTopTen(t, v);
       return true;
     }},
    {"6",
     [](Terminal& t, RandomSource&, VisitState& v, const GamesSettings&) {
       ShowBillionaires(t, v);
       return true;
     }},
    {"7", Leave},
    {"8",
     [](Terminal& t, RandomSource&, VisitState& v, const GamesSettings&) {
       ShowInformationPages(t, v);
       return true;
     }},
    {"?",
     [](Terminal& t, RandomSource&, VisitState&, const GamesSettings& games) {
       ShowRules(t, games);
       return true;
     }},
    {"L",
     [](Terminal& t, RandomSource&, VisitState& v, const GamesSettings&) {
       ShowLeague(t, v.dataPath);
       return true;
     },
     {},
     0,
     nullptr,
     true},
    {"", Leave},
};

const MenuEntry* FindChoice(std::string_view key, bool league) {
  for (const MenuEntry& e : kMenu)
    if (e.key == key && (league || !e.league)) return &e;
  return nullptr;
}

bool IsClosed(const MenuEntry& e, const GamesSettings& games) {
  return e.open != nullptr && !(games.*e.open);
}

// A closed game's label, dimmed, with the word CLOSED after it.
void MarkClosedGames(Terminal& t, const GamesSettings& games) {
  for (const MenuEntry& e : kMenu) {
    if (!IsClosed(e, games)) continue;
    MoveCursor(t, e.row, kLabelColumn);
    SetColor(t, 8, 0);
    PrintBoth(t, std::string(e.label) + " - CLOSED", ";");
  }
}

void RefuseClosedGame(Terminal& t, const MenuEntry& e) {
  MoveCursor(t, kRefusalRow, 4);
  SetColor(t, 12, 0);
  PrintBoth(
      t, "\aSORRY, " + std::string(e.label) + " IS CLOSED ON THIS BBS. PLEASE PICK ANOTHER GAME.",
      ";");
}

// One pass of the menu; false when the visit is over.
bool MenuPass(Terminal& t, VisitState& v, RandomSource& rng, const GamesSettings& games,
              bool league) {
  if (v.playerCash <= 0) {
    PausePrompt(t, "SORRY, " + v.playerName + ", YOU LOST ALL YOUR MONEY!", 2, 5);
    v.exitMessage = "HA HA HA HA HA HA HA HA HA!!!!!!";
    v.outcome = "broke";
    SaveScoreFile(v);
    return false;
  }
  if (v.playerCash >= kBillion) AddBillionaire(t, v);
  ShowScreen(t, v.dataPath + "GAMEMENU.ANS", v.visitMode);
  if (v.infoShown) DrawInfoHeader(t, v);
  MarkClosedGames(t, games);
  for (;;) {
    MoveCursor(t, 2, 4);
    SetColor(t, 10, 0);
    PrintBoth(t, "Enter the number of your choice:         ", ";");
    MoveCursor(t, 2, 39);
    SetColor(t, 7, 0);
    const MenuEntry* choice = FindChoice(ReadCallerLine(t, 1), league);
    if (choice == nullptr) {
      PrintBoth(t, "\a", ";");
      continue;
    }
    if (IsClosed(*choice, games)) {
      RefuseClosedGame(t, *choice);
      continue;
    }
    if (choice->open != nullptr) ++v.gamesPlayed[static_cast<size_t>(choice - kMenu)];
    return choice->run(t, rng, v, games);
  }
}

}  // namespace

void MainMenuLoop(Terminal& t, VisitState& v, RandomSource& rng, const GamesSettings& games) {
  const bool league = LeagueIsSet(v.dataPath);
  while (MenuPass(t, v, rng, games, league)) {
  }
}

}  // namespace mp
