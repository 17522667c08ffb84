// Loading a board's league.
#include "league/league_setup.h"

#include "common/run_error.h"
#include "settings/settings_file.h"
#include "store/data_file.h"

namespace mp {

namespace {

// A League is put together in steps, each of which can stop with a reason in why: the settings are
// checked, the members file is read and parsed, and the two are compared. ReadNamedFile serves
// both the members file and the key file, so their messages have the same form. The secret key is
// not part of League; LoadSecretKey fetches it through the path in the checked config, so
// LoadLeague has to succeed first.
constexpr size_t kMembersFileCap = 64 << 10;
// The shift counts in units of 1024: 4096 bytes here, well above the 128 digits of a key, and
// 65536 for the members file.
constexpr size_t kKeyFileCap = 4 << 10;

// A small file's content; nullopt with which file and why when it cannot be had.
std::optional<std::string> ReadNamedFile(const char* what, const std::string& path, size_t cap,
                                         std::string& why) {
  try {
    // A missing file comes back as an empty optional while a failed read throws, which is why the
    // two reasons are set in different places.
    if (auto content = ReadFileIfExists(path, cap)) return content;
    why = std::string(what) + " " + path + " does not exist";
  } catch (const RunError& e) {
    why = std::string(what) + " " + path + " cannot be read (error code " + std::to_string(e.code) +
          ")";
  }
  return std::nullopt;
}

}  // namespace

LeagueState LoadLeague(const Settings& settings, const std::string& dataPath, League& out,
                       std::string& why) {
  // An old reason is cleared first, so None and Ready return with why empty.
  why.clear();
  if (!LeagueGiven(settings)) return LeagueState::None;
  out.dataPath = dataPath;
  // From here on a Broken result can leave out partly filled; its content is to be used only after
  // Ready.
  if (!CheckLeagueConfig(settings.league, dataPath, out.config, why)) return LeagueState::Broken;
  std::optional<std::string> members =
      ReadNamedFile("the members file", out.config.members, kMembersFileCap, why);
  if (!members) return LeagueState::Broken;
  std::string bad;
  if (!ParseMembers(*members, out.members, bad)) {
    why = "the members file " + out.config.members + ": " + bad;
    return LeagueState::Broken;
  }
  const LeagueMember* self = FindMember(out.members, out.config.address);
  // The settings and the members file must agree on both address and tag: the right address under
  // another tag is refused too.
  if (!self || self->tag != out.config.tag) {
    why = "the members file " + out.config.members + " has no line for this board (" +
          FtnAddressText(out.config.address) + " " + out.config.tag + ")";
    return LeagueState::Broken;
  }
  // SendStandings finds the hub by going through the members, so without this line a member's
  // packet would be spooled for nobody.
  if (!FindMember(out.members, out.config.hub)) {
    why = "the members file " + out.config.members + " has no line for the hub " +
          FtnAddressText(out.config.hub);
    return LeagueState::Broken;
  }
  return LeagueState::Ready;
}

bool LeagueIsSet(const std::string& dataPath) {
  Settings settings;
  // This shows only that some key is given; LoadLeague can still find the same league Broken.
  return !LoadSettings(dataPath, settings) && LeagueGiven(settings);
}

bool LoadSecretKey(const League& league, SecretKey& out, std::string& why) {
  const std::string& path = league.config.key;
  std::optional<std::string> text = ReadNamedFile("the key file", path, kKeyFileCap, why);
  if (!text) return false;
  std::string_view hex = *text;
  // Line ends and blanks are trimmed at the end only, so the text from SecretKeyFileText reads
  // back while a blank before the digits stays in. The view points into text, which must outlive
  // it.
  while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r' || hex.back() == ' '))
    hex.remove_suffix(1);
  std::optional<SecretKey> key = SecretKeyFromHex(hex);
  if (!key) {
    why = "the key file " + path + " does not hold a secret key (128 hexadecimal digits)";
    return false;
  }
  // The caller's key is replaced only once the text has proved to be one.
  out = *key;
  return true;
}

std::string SecretKeyFileText(const SecretKey& key) { return HexText(key) + "\n"; }

}  // namespace mp
