// The league a board belongs to, from the [league] section of its settings file: the league's
// name, this board's address and tag, the hub's address, the mailer's outbound and inbound
// folders, this board's secret key file and the members file. No section, no league.
#pragma once

#include <string>

#include "league/ftn_address.h"

namespace mp {

// The section's values as text, as the settings file gives them ("" for a key not given).
struct LeagueSettingsText {
  std::string name, address, tag, hub, outbound, inbound, key, members;
};

struct LeagueSettings {
  std::string name;
  FtnAddress address;
  std::string tag;
  FtnAddress hub;
  std::string outbound, inbound;  // folders, each ending in "/"
  std::string key, members;       // files
  bool IsHub() const { return address == hub; }
};

// The settings checked: every key given, the addresses zone:net/node, the tag 1-8 letters and
// digits, the name one a packet can carry; relative paths are taken from the data directory
// (ending in "/"). False with the key and what is wrong in why.
bool CheckLeagueSettings(const LeagueSettingsText& text, const std::string& dataPath, LeagueSettings& out,
                         std::string& why);

}  // namespace mp
