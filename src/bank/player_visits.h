// VISITS.DAT in the data directory: when each player last started a visit and how many visits
// they started that day, for the sysop's limit of visits a day and the player list's last visit.
//
// The file: per player a name line (the name's bytes) and a line "MM-DD-YYYY HH:MM n" (the last
// visit's date and time, and the visits started that day), CR LF ended, the latest visit first.
// It is read and replaced under its lock, like every data file, so nodes sharing the directory
// count every visit.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"

namespace mp {

inline constexpr std::string_view kVisitsFileName = "VISITS.DAT";

struct PlayerVisit {
  std::string name;
  std::string date;  // "MM-DD-YYYY"
  std::string time;  // "HH:MM"
  int visitsThatDay = 0;
};

std::vector<PlayerVisit> ParseVisits(std::string_view content);
std::string ComposeVisits(const std::vector<PlayerVisit>& visits);

// What the start of one visit found and did.
struct VisitStart {
  bool allowed = true;      // false: the caller had used up the day's visits; nothing was recorded
  int visitsToday = 0;      // the caller's visits started today, this one included when allowed
  bool seenBefore = false;  // the name was in the file
};

// Records a visit by name starting now, unless limit (visits a day; 0 for none) is used up.
VisitStart RecordVisitStart(const std::string& dataPath, const std::string& name, Clock& clock,
                            int limit);

// Every player's last visit as the file has it.
std::vector<PlayerVisit> ReadVisits(const std::string& dataPath);

// Under the file's lock: `change` is given its entries, and the file is replaced with them when it
// returns true.
void ChangeVisits(const std::string& dataPath,
                  const std::function<bool(std::vector<PlayerVisit>&)>& change);

}  // namespace mp
