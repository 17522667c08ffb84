// The league's screens of main-menu choice "L": its top ten across every board and its
// billionaires with their boards, in the style of the board's own top ten and billionaire list,
// each paused before the menu returns. They only read LEAGUE.DAT.
#pragma once

#include <string>
#include <vector>

#include "league/league_table.h"
#include "terminal/terminal.h"

namespace mp {

// The top ten's frame and entries, without its pause (also the bytes of --scores --league --ansi).
void DrawLeagueTopTen(Terminal& t, const std::string& leagueName,
                      const std::vector<LeagueRankEntry>& entries);

// Both screens with their pauses, from the table given.
void ShowLeagueScreens(Terminal& t, const std::string& leagueName, const LeagueTable& table);

// Both screens from the data directory's LEAGUE.DAT (a missing file is an empty league).
void ShowLeague(Terminal& t, const std::string& dataPath);

}  // namespace mp
