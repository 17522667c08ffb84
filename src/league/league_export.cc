// Writing the league's standings out.
#include "league/league_export.h"

#include <cstdio>

#include "common/text.h"
#include "league/league_screen.h"
#include "screen/json_string.h"
#include "store/data_file.h"
#include "terminal/caller_capture.h"
#include "terminal/money.h"
#include "terminal/output.h"

namespace mp {

// Loads the league table into a snapshot and renders it as text, JSON or screen bytes. The three
// forms take their top ten from LeagueTopTen, so they agree on the ranking; text and JSON add the
// billionaires and the boards. The renderers only read the snapshot and return a string, leaving
// the output to the caller.
LeagueSnapshot ReadLeagueSnapshot(const std::string& dataPath, const std::string& leagueName) {
  LeagueSnapshot s;
  s.name = leagueName;
  // A missing file is parsed as empty content, so a board that has not tossed a packet yet still
  // gets a listing.
  s.table =
      ParseLeagueTable(ReadFileIfExists(dataPath + std::string(kLeagueFileName)).value_or(""));
  return s;
}

std::string LeagueText(const LeagueSnapshot& s) {
  std::string out = ShownText(s.name, 60) + ": LEAGUE TOP TEN PLAYERS UNDER $1 BILLION\n";
  const auto top = LeagueTopTen(s.table);
  if (top.empty()) out += "  (nobody yet)\n";
  char line[160];
  for (size_t i = 0; i < top.size(); ++i) {
    // Ranks start at 1 while the index starts at 0. snprintf cuts a line that would not fit the
    // buffer instead of running past it.
    std::snprintf(line, sizeof line, "%3zu  %-32s %-8s $%15s\n", i + 1,
                  ShownText(top[i].name, 32).c_str(), ShownText(top[i].tag, 8).c_str(),
                  GroupedAmount(top[i].cash).c_str());
    out += line;
  }
  out += "\nLEAGUE BILLIONAIRES\n";
  const auto hall = LeagueBillionaires(s.table);
  if (hall.empty()) out += "  (nobody yet)\n";
  for (const LeagueHallEntry& e : hall) {
    std::snprintf(line, sizeof line, "     %-32s %-8s  %s\n", ShownText(e.name, 40).c_str(),
                  ShownText(e.tag, 8).c_str(), ShownText(e.date, 10).c_str());
    out += line;
  }
  out += "\nBOARDS\n";
  for (const BoardStanding& b : s.table.boards) {
    std::snprintf(line, sizeof line, "     %-14s %-8s %3zu players, last packet %s\n",
                  FtnAddressText(b.address).c_str(), ShownText(b.tag, 8).c_str(), b.players.size(),
                  ShownText(b.date, 10).c_str());
    out += line;
  }
  return out;
}

std::string LeagueJson(const LeagueSnapshot& s) {
  std::string out = "{\"league\":";
  AppendJsonString(out, s.name);
  out += ",\"top_ten\":[";
  const auto top = LeagueTopTen(s.table);
  for (size_t i = 0; i < top.size(); ++i) {
    // The comma goes before each entry but the first, so an empty list comes out as [] and no
    // comma trails.
    if (i) out += ',';
    out += "{\"rank\":" + std::to_string(i + 1) + ",\"name\":";
    AppendJsonString(out, top[i].name);
    out += ",\"board\":";
    AppendJsonString(out, top[i].tag);
    out += ",\"cash\":" + std::to_string(top[i].cash) + "}";
  }
  out += "],\"billionaires\":[";
  const auto hall = LeagueBillionaires(s.table);
  for (size_t i = 0; i < hall.size(); ++i) {
    if (i) out += ',';
    out += "{\"name\":";
    AppendJsonString(out, hall[i].name);
    out += ",\"board\":";
    AppendJsonString(out, hall[i].tag);
    out += ",\"date\":";
    AppendJsonString(out, hall[i].date);
    out += '}';
  }
  out += "],\"boards\":[";
  for (size_t i = 0; i < s.table.boards.size(); ++i) {
    const BoardStanding& b = s.table.boards[i];
    if (i) out += ',';
    // The address is put between quotes directly because it holds only digits, ":" and "/"; names,
    // tags and dates go through AppendJsonString.
    out += "{\"address\":\"" + FtnAddressText(b.address) + "\",\"board\":";
    AppendJsonString(out, b.tag);
    out += ",\"sequence\":" + std::to_string(b.sequence) + ",\"date\":";
    AppendJsonString(out, b.date);
    out += ",\"players\":" + std::to_string(b.players.size()) + "}";
  }
  out += "]}\n";
  return out;
}

std::string LeagueTopTenScreenBytes(const LeagueSnapshot& s) {
  // Declared outside the block so that it outlives the terminal writing into it. The flush has to
  // come after the drawing and before the terminal goes away at the end of the block.
  std::string bytes;
  {
    Terminal t;
    CaptureCallerBytes(t, bytes);
    DrawLeagueTopTen(t, s.name, LeagueTopTen(s.table));
    FlushBoth(t);
  }
  return bytes;
}

}  // namespace mp
