// The activity log: one line per visit, appended to the file the settings name (MOONPURSE.LOG in
// the data directory unless changed; no log when the setting is empty):
//
//   2026-12-25 21:30:05 from=/bbs/node1/DOOR.SYS name="BOB" new=yes before=500 after=650
//   saved=yes games=hangman:1,dice:2 ended=orderly length=73.2s
//
// (one line). `from` is the caller's address under the door's own listeners ("web" for a
// browser), the drop file under a BBS, else the line ("line stdio", "line fd:3") or "local".
// `ended` is one word: "orderly", "broke", "refused" (Q at the notice), "visits-used-up" (the
// day's visits), or the listener's words for a trap: "carrier", "inactivity", "time-limit",
// "error-70". Each line is appended in one write through the
// safe opener and the file is opened by name for every line, so a log that logrotate moved away is
// followed at the next visit without any signal.
#pragma once

#include <cstdint>
#include <string>

#include "common/clock.h"
#include "common/visit_ending.h"
#include "common/visit_state.h"

namespace mp {

struct ActivityRecord {
  WallTime endedAt;  // the door's wall clock
  std::string from;
  int64_t lengthMs = 0;
  VisitEnding ending;
};

// The line for a visit that ended, ended by "\n".
std::string ActivityLine(const ActivityRecord& r, const VisitState& v);

// Appends the line to dataPath + logName (nothing when logName is empty); a failure is swallowed
// (the log never ends a visit), and told by the return value.
bool AppendActivity(const std::string& dataPath, const std::string& logName,
                    const std::string& line);

}  // namespace mp
