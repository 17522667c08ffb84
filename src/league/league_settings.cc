// Checking the league's settings.
#include "league/league_settings.h"

#include "league/league_packet.h"

namespace mp {

namespace {

// The section's text is turned into a LeagueConfig with parsed addresses and full paths.
// LeagueGiven tells whether there is a league at all, and CheckLeagueConfig then stops at the
// first thing wrong and names it. Absolute and Folder shape the paths: with a data directory of
// "/bbs/", "out" becomes "/bbs/out/" and "/mail/out" becomes "/mail/out/". Absolute adds no slash
// between the parts, so dataPath must already end in one.
std::string Absolute(const std::string& path, const std::string& dataPath) {
  return !path.empty() && path.front() == '/' ? path : dataPath + path;
}

std::string Folder(std::string path) {
  // The path must not be empty, as back() has no meaning then; the required-key check in
  // CheckLeagueConfig sees to that.
  if (path.back() != '/') path += '/';
  return path;
}

}  // namespace

bool LeagueGiven(const Settings& s) {
  // One key is enough, so a half-filled section counts as a league and gets its missing key
  // reported instead of being passed over.
  for (const char* key : {"name", "address", "tag", "hub", "outbound", "inbound", "key", "members"})
    if (Given(s, "league", key)) return true;
  return false;
}

bool CheckLeagueConfig(const LeagueSettings& text, const std::string& dataPath, LeagueConfig& out,
                       std::string& why) {
  const struct {
    const char* key;
    const std::string& value;
  } kRequired[] = {{"name", text.name}, {"address", text.address},   {"tag", text.tag},
                   {"hub", text.hub},   {"outbound", text.outbound}, {"inbound", text.inbound},
                   {"key", text.key},   {"members", text.members}};
  // The table's order decides which missing key is named when several are.
  for (const auto& r : kRequired) {
    if (r.value.empty()) {
      why = std::string("[league] ") + r.key + " is not set";
      return false;
    }
  }
  if (text.name.size() > kMaxLeagueNameBytes || !IsPlayerName(text.name)) {
    why = "[league] name: at most " + std::to_string(kMaxLeagueNameBytes) + " printable characters";
    return false;
  }
  auto address = ParseFtnAddress(text.address), hub = ParseFtnAddress(text.hub);
  if (!address) {
    why = "[league] address: '" + text.address + "' is not zone:net/node";
    return false;
  }
  if (!hub) {
    why = "[league] hub: '" + text.hub + "' is not zone:net/node";
    return false;
  }
  if (!IsLeagueTag(text.tag)) {
    why = "[league] tag: '" + text.tag + "' is not 1-8 letters and digits";
    return false;
  }
  // Nothing is written to out until every check has passed, so a refused section leaves it as it
  // was.
  out.name = text.name;
  out.address = *address;
  out.tag = text.tag;
  out.hub = *hub;
  out.outbound = Folder(Absolute(text.outbound, dataPath));
  out.inbound = Folder(Absolute(text.inbound, dataPath));
  out.key = Absolute(text.key, dataPath);
  out.members = Absolute(text.members, dataPath);
  return true;
}

}  // namespace mp
