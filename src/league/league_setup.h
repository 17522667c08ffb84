// A board's league made ready for a command or a visit: its [league] settings checked, its members
// file read. This board's secret key is read only by what signs.
#pragma once

#include <string>
#include <vector>

#include "league/league_members.h"
#include "league/league_settings.h"
#include "league/packet_signing.h"
#include "settings/settings.h"

namespace mp {

struct League {
  std::string dataPath;  // ending in "/"
  LeagueConfig config;
  std::vector<LeagueMember> members;
};

enum class LeagueState { None, Ready, Broken };

// None without a [league] section; Broken with the reason in why when its settings or the
// members file cannot be used.
LeagueState LoadLeague(const Settings& settings, const std::string& dataPath, League& out,
                       std::string& why);

// Whether the data directory's settings file has a [league] section (a visit's menu shows the
// league then); a settings file that cannot be read has none.
bool LeagueIsSet(const std::string& dataPath);

// This board's secret key from the key file; false with which file and what is wrong in why.
bool LoadSecretKey(const League& league, SecretKey& out, std::string& why);

// The key file's content for a secret key (its hexadecimal and a line end).
std::string SecretKeyFileText(const SecretKey& key);

}  // namespace mp
