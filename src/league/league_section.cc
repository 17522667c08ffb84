// Reading the [league] section with inih.
#include "league/league_section.h"

#include <ini.h>

#include <cstring>

#include "common/run_error.h"
#include "store/data_file.h"

namespace mp {

namespace {

// The [league] values are collected as plain text, with their contents left unchecked.
// ReadLeagueSection reads the file under a size cap and hands it to inih, which calls OnValue for
// the keys it finds; OnValue fills the SectionReader that travels through inih's user pointer.
// After the parse, seen tells whether the section gave any key, and unknown holds the first key
// that was refused.
struct SectionReader {
  LeagueSettingsText text;
  bool seen = false;
  std::string unknown;
};

int OnValue(void* user, const char* section, const char* name, const char* value) {
  auto* r = static_cast<SectionReader*>(user);
  // To inih, 1 means accepted and 0 means an error on this line, so keys of other sections must
  // return 1 or the whole file would be refused.
  if (std::strcmp(section, "league") != 0) return 1;
  r->seen = true;
  // Each key is paired with the member it fills, so a new setting needs a field in
  // LeagueSettingsText and an entry here; without the entry it is refused as unknown.
  const struct {
    const char* key;
    std::string LeagueSettingsText::*field;
  } kKeys[] = {{"name", &LeagueSettingsText::name},         {"address", &LeagueSettingsText::address},
               {"tag", &LeagueSettingsText::tag},           {"hub", &LeagueSettingsText::hub},
               {"outbound", &LeagueSettingsText::outbound}, {"inbound", &LeagueSettingsText::inbound},
               {"key", &LeagueSettingsText::key},           {"members", &LeagueSettingsText::members}};
  for (const auto& k : kKeys) {
    if (std::strcmp(name, k.key) == 0) {
      // A key given twice keeps its later value.
      r->text.*k.field = value;
      return 1;
    }
  }
  if (r->unknown.empty()) r->unknown = name;
  return 0;
}

}  // namespace

std::optional<LeagueSettingsText> ReadLeagueSection(const std::string& dataPath, std::string& why) {
  const std::string path = dataPath + kSettingsFileName;
  std::optional<std::string> content;
  try {
    content = ReadFileIfExists(path, kSmallFileCap);
  } catch (const RunError& e) {
    why = path + ": cannot be read (error code " + std::to_string(e.code) + ")";
    return std::nullopt;
  }
  // The reason is left untouched here and for an absent section, which sets these cases apart from
  // the failures that fill it.
  if (!content) return std::nullopt;
  SectionReader r;
  const int line = ini_parse_string(content->c_str(), OnValue, &r);
  if (line != 0) {
    why = path + ": line " + std::to_string(line) +
          (r.unknown.empty() ? ": not a setting" : ": [league] has no key '" + r.unknown + "'");
    return std::nullopt;
  }
  if (!r.seen) return std::nullopt;
  return r.text;
}

}  // namespace mp
