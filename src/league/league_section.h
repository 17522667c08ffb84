// The [league] section of the settings file MOONPURSE.INI in the data directory, as text.
#pragma once

#include <optional>
#include <string>

#include "league/league_settings.h"

namespace mp {

inline constexpr const char* kSettingsFileName = "MOONPURSE.INI";

// The section's values; nullopt when the file or the section is not there. A file that cannot be
// read, a key the section does not know or a malformed line: nullopt with the reason in why.
std::optional<LeagueSettingsText> ReadLeagueSection(const std::string& dataPath, std::string& why);

}  // namespace mp
