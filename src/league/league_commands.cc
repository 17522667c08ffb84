// The league's commands.
#include "league/league_commands.h"

#include <cstdio>

#include "common/run_error.h"
#include "league/league_export.h"
#include "league/league_send.h"
#include "league/league_setup.h"
#include "league/league_toss.h"
#include "port/system_log.h"
#include "store/folder.h"

namespace mp {

namespace {

// Runs the league's commands and turns their outcomes into printed lines and exit statuses.
// Sending and tossing first load the league through LoadOrSay, whose nonzero result ends the
// command, and then work inside a try block so that a RunError becomes status 1. Making a key and
// printing scores only need the [league] section to be given. Nodes whose mailer is busy are
// reported, but they leave the status at 0.
constexpr int kSyslogInfo = 6;

// Returns the status as well as printing, so a caller can end its command with "return
// Refuse(...)".
int Refuse(const std::string& message) {
  std::printf("moonpurse: %s\n", message.c_str());
  return 2;
}

int NoLeague(const std::string& dataPath) {
  return Refuse("no league: " + dataPath + kSettingsFileName + " has no [league] section");
}

// The board's league, or the status the command ends with.
int LoadOrSay(const Settings& settings, const std::string& dataPath, League& league) {
  std::string why;
  // Only Ready gives 0, which callers test as false. Broken leaves the switch so that the reason
  // LoadLeague put in why is printed below.
  switch (LoadLeague(settings, dataPath, league, why)) {
    case LeagueState::Ready: return 0;
    case LeagueState::None: return NoLeague(dataPath);
    case LeagueState::Broken: break;
  }
  return Refuse(why);
}

int FileFailure(const char* what, const RunError& e) {
  std::printf("moonpurse: %s failed (error code %d)\n", what, e.code);
  return 1;
}

std::string Addresses(const std::vector<FtnAddress>& list) {
  std::string out;
  for (const FtnAddress& a : list) out += (out.empty() ? "" : ", ") + FtnAddressText(a);
  return out;
}

void SayWaiting(const std::vector<FtnAddress>& waiting) {
  if (waiting.empty()) return;
  std::printf(
      "moonpurse: league: the mailer is busy with %s; those packets stay spooled and are queued at "
      "the next run\n",
      Addresses(waiting).c_str());
}

// A line on standard output and in the system log.
void Log(int severity, const std::string& text) {
  std::printf("moonpurse: %s\n", text.c_str());
  SendToSystemLog(severity, text);
}

}  // namespace

int RunLeagueKeygen(const Settings& settings, const std::string& dataPath,
                    const std::string& file) {
  if (!LeagueGiven(settings)) return NoLeague(dataPath);
  const LeagueSettings& text = settings.league;
  // Address and tag are checked before a key is made, so a bad setting leaves no key file behind.
  auto address = ParseFtnAddress(text.address);
  if (!address) return Refuse("[league] address: '" + text.address + "' is not zone:net/node");
  if (!IsLeagueTag(text.tag))
    return Refuse("[league] tag: '" + text.tag + "' is not 1-8 letters and digits");
  const KeyPair pair = GenerateKeyPair();
  try {
    // A false result means the file was there already, while a failed write arrives as RunError.
    // The members line is printed only after the secret key is stored, so nobody can hand out a
    // public key whose secret half was lost here.
    if (!CreateNewFile(file, SecretKeyFileText(pair.secretKey), 0600))
      return Refuse("the key file " + file + " exists already; it is left as it is");
  } catch (const RunError& e) {
    return Refuse("the key file " + file + " cannot be written (error code " +
                  std::to_string(e.code) + ")");
  }
  std::printf("%s\n", MemberLine(*address, text.tag, pair.publicKey).c_str());
  return 0;
}

int RunLeagueSend(const Settings& settings, const std::string& dataPath, Clock& clock) {
  League league;
  if (int status = LoadOrSay(settings, dataPath, league)) return status;
  SecretKey key;
  std::string why;
  if (!LoadSecretKey(league, key, why)) return Refuse(why);
  // A key whose signatures this board's members line would not verify would have every packet
  // refused by the others: it is refused here, before anything is sent.
  constexpr std::string_view kProbe = "this board's key";
  // The probe is signed with the loaded key and verified with the listed one, which shows that the
  // two belong together. The board's own address must be among the members, since FindMember gives
  // nullptr for an address it does not find.
  if (!VerifyBody(kProbe, SignBody(kProbe, key),
                  FindMember(league.members, league.config.address)->publicKey))
    return Refuse("the key file " + league.config.key +
                  " is not the key of this board's members line");
  try {
    SendReport r = SendStandings(league, key, clock);
    std::printf("moonpurse: league: %s: sequence %llu, %zu players, %zu new billionaires, for %s\n",
                r.file.c_str(), static_cast<unsigned long long>(r.sequence), r.players,
                r.billionaires,
                r.queuedFor.empty() ? "nobody (no other member)" : Addresses(r.queuedFor).c_str());
    SayWaiting(r.waiting);
  } catch (const RunError& e) {
    return FileFailure("sending the standings", e);
  }
  return 0;
}

int RunLeagueToss(const Settings& settings, const std::string& dataPath, Clock& clock) {
  League league;
  if (int status = LoadOrSay(settings, dataPath, league)) return status;
  try {
    TossReport r = TossPackets(league, clock);
    const std::string bad = BadFolderFor(league.config.inbound);
    // A refused packet is logged as a warning and the loop goes on; it does not change the exit
    // status, which stays 0 unless a RunError is thrown.
    for (const TossLine& line : r.lines) {
      if (line.accepted)
        Log(kSyslogInfo, "league: took " + line.file + ": " + line.what);
      else
        Log(kSyslogWarning, "league: refused " + line.file + ": " + line.what + "; kept in " + bad);
    }
    SayWaiting(r.waiting);
  } catch (const RunError& e) {
    return FileFailure("tossing the packets", e);
  }
  return 0;
}

int PrintLeagueScores(const Settings& settings, const std::string& dataPath,
                      LeagueScoresForm form) {
  if (!LeagueGiven(settings)) return NoLeague(dataPath);
  // The whole output is built before any of it is written, so a failed read prints just the
  // failure line and no partial standings.
  std::string out;
  try {
    LeagueSnapshot s = ReadLeagueSnapshot(dataPath, settings.league.name);
    switch (form) {
      case LeagueScoresForm::Text: out = LeagueText(s); break;
      case LeagueScoresForm::Json: out = LeagueJson(s); break;
      case LeagueScoresForm::Ansi: out = LeagueTopTenScreenBytes(s); break;
    }
  } catch (const RunError& e) {
    return FileFailure("reading LEAGUE.DAT", e);
  }
  // The length comes from the string, so a zero byte would not cut the output short. Flushing here
  // lets a failed write show up as status 1.
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace mp
