// The sysop's upkeep of the scores from the command line, safe beside live visits: every change
// takes the data file's lock, reads it as it stands and replaces it atomically, as a visit's save
// does, so a visit that saves later keeps the change (and puts back only its own caller).
#pragma once

#include <string>

#include "common/clock.h"

namespace mp {

// --players: every player of SCORES.DAT, richest first, with the balance and the last visit
// VISITS.DAT has ("-" for none).
std::string PlayersText(const std::string& dataPath);

enum class UpkeepResult { Done, NoSuchPlayer, NameTaken };

// Names are taken as the door makes them from a drop file (trimmed, upper case, "THE " dropped).
// --remove: the player's entries leave SCORES.DAT and VISITS.DAT.
UpkeepResult RemovePlayer(const std::string& dataPath, const std::string& name);
// --rename: the player's entries take the new name; refused, with nothing changed, when the new
// name is a player already.
UpkeepResult RenamePlayer(const std::string& dataPath, const std::string& from,
                          const std::string& to);

// --new-season: SCORES.DAT and BILLION.DAT move to a directory SEASON-YYYY-MM-DD beside them
// (with "-2", "-3"... when one of that day exists); with keepBillionaires the billionaire list
// stays as well (a copy goes to the archive), as a hall of fame across seasons. Returns the
// archive's directory.
std::string StartNewSeason(const std::string& dataPath, Clock& clock, bool keepBillionaires);

// The name as the upkeep commands use it.
std::string UpkeepName(const std::string& typed);

}  // namespace mp
