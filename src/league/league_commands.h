// The league's commands of the door's program: making a board's key, sending its standings,
// tossing what the mailer received, and printing the league's standings. Each prints what it did
// on standard output and returns the program's exit status: 0 done, 1 a data file failed, 2 the
// league's settings, members file or key cannot be used (the message says which).
#pragma once

#include <string>

#include "common/clock.h"
#include "settings/settings.h"

namespace mp {

enum class LeagueScoresForm { Text, Json, Ansi };

// Writes a new secret key to file (mode 0600; an existing file is never overwritten) and prints
// this board's members line.
// Each takes the settings as the program read them from the data directory (ending in "/").
int RunLeagueKeygen(const Settings& settings, const std::string& dataPath, const std::string& file);
int RunLeagueSend(const Settings& settings, const std::string& dataPath, Clock& clock);
int RunLeagueToss(const Settings& settings, const std::string& dataPath, Clock& clock);
int PrintLeagueScores(const Settings& settings, const std::string& dataPath, LeagueScoresForm form);

}  // namespace mp
