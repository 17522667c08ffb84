// The main menu: the broke and billionaire checks, the menu screen with its INFO.BBS header, and
// the dispatch of the caller's choice.
#include "visit/main_menu.h"

#include <string>

#include "bank/billionaires.h"
#include "bank/score_file.h"
#include "bank/top_ten.h"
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

// The four games as the menu offers them: the key, the label's place on the menu screen, and
// whether the sysop has it open.
struct MenuGame {
  const char* key;
  int row;
  const char* label;
  bool GamesSettings::*open;
  void (*play)(Terminal&, RandomSource&, VisitState&);
};

constexpr int kLabelColumn = 13;
constexpr int kRefusalRow = 23;

const MenuGame kGames[] = {
    {"1", 13, "HANGMAN", &GamesSettings::hangman, PlayHangman},
    {"2", 15, "LUCKY DICE", &GamesSettings::dice, PlayLuckyDice},
    {"3", 17, "LOST WALLET", &GamesSettings::wallet, PlayLostWallet},
    {"4", 19, "LOTTO!", &GamesSettings::lotto, PlayLotto},
};

// A closed game's label, dimmed, with the word CLOSED after it.
void MarkClosedGames(Terminal& t, const GamesSettings& games) {
  for (const MenuGame& g : kGames) {
    if (games.*g.open) continue;
    MoveCursor(t, g.row, kLabelColumn);
    SetColor(t, 8, 0);
    PrintBoth(t, std::string(g.label) + " - CLOSED", ";");
  }
}

void RefuseClosedGame(Terminal& t, const MenuGame& g) {
  MoveCursor(t, kRefusalRow, 4);
  SetColor(t, 12, 0);
  PrintBoth(t, "\aSORRY, " + std::string(g.label) + " IS CLOSED ON THIS BBS. PLEASE PICK ANOTHER GAME.", ";");
}

void ShowInformationPages(Terminal& t, VisitState& v) {
  ShowScreen(t, "SOURCECODE", v.visitMode);
  PausePrompt(t, "", 23, 1);
  ShowScreen(t, "ADDRESS", v.visitMode);
  PausePrompt(t, "", 23, 1);
}

// One pass of the menu; false when the visit is over.
bool MenuPass(Terminal& t, VisitState& v, RandomSource& rng, const GamesSettings& games, bool league) {
  if (v.playerCash <= 0) {
    PausePrompt(t, "SORRY, " + v.playerName + ", YOU LOST ALL YOUR MONEY!", 2, 5);
    v.exitMessage = "HA HA HA HA HA HA HA HA HA!!!!!!";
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
    v.menuChoice = ReadCallerLine(t, 1);
    const std::string& c = v.menuChoice;
    const MenuGame* game = nullptr;
    for (const MenuGame& g : kGames)
      if (c == g.key) game = &g;
    if (game && !(games.*game->open)) {
      RefuseClosedGame(t, *game);
      continue;
    }
    if (game) game->play(t, rng, v);
    else if (c == "5") ShowTopTen(t, v);
    else if (c == "6") ShowBillionaires(t, v);
    else if (c == "8") ShowInformationPages(t, v);
    else if (c == "L" && league) ShowLeague(t, v.dataPath);
    else if (c == "7" || c.empty()) {
      SaveScoreFile(v);
      ChooseExitMessage(v);
      return false;
    } else {
      PrintBoth(t, "\a", ";");
      continue;
    }
    return true;
  }
}

}  // namespace

void MainMenuLoop(Terminal& t, VisitState& v, RandomSource& rng, const GamesSettings& games) {
  // A board in a league has "L" for the league's standings; one without is as it always was.
  const bool league = LeagueIsSet(v.dataPath);
  while (MenuPass(t, v, rng, games, league)) {
  }
}

}  // namespace mp
