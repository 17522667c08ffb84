// MOONPURSE.INI read from the data directory, by the rules of every data file: a FIFO, device,
// directory, a file with a second name, a link of another user's or more than 64 KB is refused.
#pragma once

#include <optional>
#include <string>

#include "settings/settings.h"

namespace mp {

// Reads dataPath + "MOONPURSE.INI" (dataPath ends in "/") over the defaults in s; a missing
// file leaves them. Returns what stops the door, with the file's name ("/bbs/MOONPURSE.INI
// line 3: idle_seconds = 5: allowed 10 to 3600"), or nullopt.
std::optional<std::string> LoadSettings(const std::string& dataPath, Settings& s);

}  // namespace mp
