// MOONPURSE.INI as text: read into the settings (with Debian's inih), and the file with every
// setting in force written out with a comment each, for a sysop to start from.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace mp {

// Reads the file's text over the defaults in s. Returns what is wrong with it ("line 3:
// idle_seconds = 5: allowed 10 to 3600"), or nullopt when every line is a setting the door
// knows with a value it allows. A key given twice, a key outside its [section], bytes that are
// not text and lines too long are wrong as well.
std::optional<std::string> ParseSettings(std::string_view text, Settings& s);

// The file as it is in force: every section and setting with its value and a comment saying what
// it does, what it allows and its default. Read back, it gives the same settings.
std::string SettingsText(const Settings& s);

}  // namespace mp
