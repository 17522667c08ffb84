// The league's standings for the world outside a visit (moonpurse --scores --league): its top ten
// and billionaires as plain text, as JSON, or as the bytes of the door's league top-ten screen.
// Only reads LEAGUE.DAT.
#pragma once

#include <string>

#include "league/league_table.h"

namespace mp {

struct LeagueSnapshot {
  std::string name;  // the league's
  LeagueTable table;
};

// The data directory's league name and LEAGUE.DAT (missing: an empty table). A failure to read
// throws its RunError.
LeagueSnapshot ReadLeagueSnapshot(const std::string& dataPath, const std::string& leagueName);

std::string LeagueText(const LeagueSnapshot& s);

// One JSON object, names as UTF-8 strings:
// {"league":"FUNNY MONEY","top_ten":[{"rank":1,"name":"BOB","board":"BBSA","cash":650}],
//  "billionaires":[{"name":"MIDAS","board":"BBSB","date":"12-01-2026"}],
//  "boards":[{"address":"1:100/2","board":"BBSA","sequence":17,"date":"12-25-2026","players":3}]}
std::string LeagueJson(const LeagueSnapshot& s);

std::string LeagueTopTenScreenBytes(const LeagueSnapshot& s);

}  // namespace mp
