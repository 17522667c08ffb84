// The league a board belongs to, from the [league] section of its settings file (read as text by
// settings/): the league's name, this board's address and tag, the hub's address, the mailer's
// outbound and inbound folders, this board's secret key file and the members file, checked and
// with the paths made absolute. No section, no league.
#pragma once

#include <string>

#include "league/ftn_address.h"
#include "settings/settings.h"

namespace mp {

struct LeagueConfig {
  std::string name;
  FtnAddress address;
  std::string tag;
  FtnAddress hub;
  std::string outbound, inbound;  // folders, each ending in "/"
  std::string key, members;       // files
  bool IsHub() const { return address == hub; }
};

// Whether the settings give any key of [league].
bool LeagueGiven(const Settings& s);

// The section checked: every key given, the addresses zone:net/node, the tag 1-8 letters and
// digits, the name one a packet can carry; relative paths are taken from the data directory
// (ending in "/"). False with the key and what is wrong in why.
bool CheckLeagueConfig(const LeagueSettings& text, const std::string& dataPath, LeagueConfig& out,
                       std::string& why);

}  // namespace mp
