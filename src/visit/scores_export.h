// The door's scores for the world outside a visit: a logon bulletin, a web page or a cron job
// reads the top ten, the billionaire list and today's Lotto jackpot without playing. Only reads:
// no data file is ever written, and a directory without files gives empty lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bank/billionaires.h"
#include "common/clock.h"
#include "common/visit_state.h"

namespace mp {

struct ScoresSnapshot {
  ScoreTable table;                       // SCORES.DAT as it stands
  std::vector<ScoreEntry> topTen;         // its named entries 1-10 in the door's order
  std::vector<Billionaire> billionaires;  // oldest first
  std::string today;                      // "MM-DD-YYYY"
  int32_t jackpot = 0;                    // what a Lotto game today starts with
  bool torn = false;  // the billionaire list was caught in the middle of an append (left out)
};

// Reads the three files of the data directory (ending in "/") as the door reads them: the score
// file and the jackpot whole (they are only ever replaced by a rename), the billionaire list and
// the jackpot under their locks where their lock files exist; no file is created. A failure to
// read throws its RunError. dailyJackpot is the jackpot a day starts with (the settings').
ScoresSnapshot ReadScores(const std::string& dataPath, Clock& clock,
                          int32_t dailyJackpot = 1000000);

// Plain text, one list after the other, for a bulletin or a terminal.
std::string ScoresText(const ScoresSnapshot& s);

// One JSON object, names and dates as UTF-8 strings:
// {"date":"12-23-2026","top_ten":[{"rank":1,"name":"BOB","cash":650}],
//  "billionaires":[{"name":"ALICE","date":"12-01-2026"}],"jackpot":1000000}
std::string ScoresJson(const ScoresSnapshot& s);

// The bytes the door sends a caller for its top-ten screen, up to its pause prompt, without a
// caller placed among the entries.
std::string TopTenScreenBytes(const ScoresSnapshot& s);

}  // namespace mp
