// The password prompts, the wrong tries and the registration of a new name.
#include "visit/player_secret.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "bank/password_hash.h"
#include "bank/players_file.h"
#include "port/system_log.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"

namespace mp {

namespace {

// Under the name prompt (row 12): the prompts on rows 14 and 15, what went wrong on row 17.
constexpr int kFirstPromptRow = 14;
constexpr int kSecondPromptRow = 15;
constexpr int kMessageRow = 17;
constexpr int kPromptColor = 7;
constexpr int kMessageColor = 12;
// NewNameAllowed's window is this many seconds with the present one included, hence its + 1: at
// second 10000 it asks for the names registered since second 6401.
constexpr int64_t kHourSeconds = 3600;
constexpr int kFreeFailures = 3;
constexpr int64_t kLongestDelayMs = 60000;

constexpr std::string_view kPasswordPrompt = "PASSWORD:  ";
constexpr std::string_view kChoosePrompt = "CHOOSE A PASSWORD:  ";
constexpr std::string_view kAgainPrompt = "TYPE IT AGAIN:  ";
constexpr std::string_view kWrongPassword = "Wrong password.";
constexpr std::string_view kBadLength = "A password has 4 to 16 characters.";
constexpr std::string_view kNoMatch = "The two passwords differ.";

// A goodbye text ends in one NUL byte, as every goodbye does (visit/end_visit.cc).
std::string Goodbye(std::string_view text) { return std::string(text) + '\0'; }

// These are std::string and not string_view like the prompts above, because the NUL that Goodbye
// appends needs storage of its own.
const std::string kTooManyWrong = Goodbye("Three wrong passwords: goodbye.");
const std::string kNoPassword = Goodbye("No password was chosen: goodbye.");
const std::string kNameJustTaken = Goodbye("Another caller has just taken that name.");
const std::string kNoNewNames =
    Goodbye("No more new names from your address this hour; please call again later.");

// Leaves the cursor in column 1 and the prompt colour set; AskSecret prints its prompt straight
// after, relying on both.
void ClearRow(Terminal& t, int row) {
  MoveCursor(t, row, 1);
  SetColor(t, kPromptColor, 0);
  EraseToEndOfRow(t);
}

void ShowMessage(Terminal& t, std::string_view text) {
  ClearRow(t, kMessageRow);
  SetColor(t, kMessageColor, 0);
  PrintBoth(t, text, ";");
  SetColor(t, kPromptColor, 0);
}

std::string AskSecret(Terminal& t, int row, std::string_view prompt) {
  ClearRow(t, row);
  PrintBoth(t, prompt, ";");
  return ReadCallerSecret(t, kPasswordMax);
}

int64_t Now(Terminal& t) { return EpochSeconds(TerminalClock(t).Now()); }

// Asked twice for a new name: in AdmitPlayer, before the caller is made to choose a password, and
// again in Register on the records being updated. A newNamesPerHour of 0 admits no new name at
// all.
bool NewNameAllowed(const PlayerRecords& records, const VisitState& v, int64_t now) {
  return NamesRegisteredSince(records, v.callerNetwork, now - kHourSeconds + 1) < v.newNamesPerHour;
}

// A password chosen twice alike, stored for the name; false when the visit ends instead.
bool Register(Terminal& t, VisitState& v) {
  // A password that is too short and a pair that differs each use up one of the tries.
  for (int attempt = 0; attempt < kPasswordTries; ++attempt) {
    std::string first = AskSecret(t, kFirstPromptRow, kChoosePrompt);
    if (first.size() < kPasswordMin) {
      WipePassword(first);
      ShowMessage(t, kBadLength);
      continue;
    }
    std::string second = AskSecret(t, kSecondPromptRow, kAgainPrompt);
    // Compared before the wipes, which destroy the text; from here on every path wipes both
    // strings.
    const bool same = first == second;
    WipePassword(second);
    if (!same) {
      WipePassword(first);
      ClearRow(t, kSecondPromptRow);
      ShowMessage(t, kNoMatch);
      continue;
    }
    const std::string stored = HashPassword(first);
    WipePassword(first);
    const int64_t now = Now(t);
    bool taken = false, full = false;
    // The records may have changed since AdmitPlayer read them, while the caller was typing, so
    // name and quota are checked again here. The callback returns false where it changes nothing;
    // the assignments inside those returns set the flag that picks the goodbye below.
    UpdatePlayers(v.dataPath, [&](PlayerRecords& records) {
      PlayerRecord* r = FindPlayer(records, v.playerName);
      if (r && !r->secret.empty()) return !(taken = true);
      // A known name without a password gets the new one in its old record, with the wrong tries
      // forgotten, and does not count against the hour's new names.
      if (r) {
        r->secret = stored;
        r->failures = 0;
        r->lastFailureAt = 0;
        return true;
      }
      if (!NewNameAllowed(records, v, now)) return !(full = true);
      // Filled by position, so the values must follow the order of PlayerRecord's fields; the two
      // zeros are the failure count and the time of the last failure.
      records.push_back({v.playerName, stored, v.callerNetwork, now, 0, 0});
      return true;
    });
    if (taken || full) {
      v.exitMessage = taken ? kNameJustTaken : kNoNewNames;
      return false;
    }
    return true;
  }
  v.exitMessage = kNoPassword;
  return false;
}

}  // namespace

int64_t PasswordDelayMs(int64_t failures) {
  if (failures < kFreeFailures) return 0;
  // The cap on doublings keeps the shift small however high the count in the file grows. Three
  // failures give 1000 ms, four 2000 and eight 32000; nine would give 64000 and are cut to 60000.
  const int64_t doublings = std::min<int64_t>(failures - kFreeFailures, 16);
  return std::min(int64_t{1000} << doublings, kLongestDelayMs);
}

bool AdmitPlayer(Terminal& t, VisitState& v) {
  for (int attempt = 0; attempt < kPasswordTries; ++attempt) {
    // Read afresh on each try, since another node may change the record between two of them.
    PlayerRecords records = ReadPlayers(v.dataPath);
    PlayerRecord* known = FindPlayer(records, v.playerName);
    if (!known || known->secret.empty()) {
      if (!known && !NewNameAllowed(records, v, Now(t))) {
        v.exitMessage = kNoNewNames;
        return false;
      }
      return Register(t, v);
    }
    std::string typed = AskSecret(t, kFirstPromptRow, kPasswordPrompt);
    // The wait counts every wrong try for the name, from every node, up to this one.
    records = ReadPlayers(v.dataPath);
    // The old pointer led into the records just replaced, so the name has to be looked up again
    // before it is used.
    known = FindPlayer(records, v.playerName);
    if (!known || known->secret.empty()) {
      WipePassword(typed);
      continue;  // forgotten meanwhile: the player chooses a new one
    }
    // The wait falls between the typing and the comparison, so a right password is held back as
    // long as a wrong one.
    if (const int64_t wait = PasswordDelayMs(known->failures)) WaitDroppingKeys(t, wait);
    const bool right = PasswordMatches(known->secret, typed);
    WipePassword(typed);
    const int64_t now = Now(t);
    int64_t failures = 0;
    // The count is raised from the record as it stands now, not from the copy read before the
    // wait, so wrong tries made on other nodes meanwhile are kept. A right password with no
    // failures on record needs no write.
    UpdatePlayers(v.dataPath, [&](PlayerRecords& current) {
      PlayerRecord* r = FindPlayer(current, v.playerName);
      if (!r || (right && r->failures == 0)) return false;
      r->failures = right ? 0 : r->failures + 1;
      r->lastFailureAt = right ? r->lastFailureAt : now;
      failures = r->failures;
      return true;
    });
    if (right) return true;
    // The count already includes this try: a third wrong password in a row is logged as 3, with a
    // next wait of 1 s.
    SendToSystemLog(kSyslogWarning, "wrong password for " + v.playerName + " from " +
                                        v.callerNetwork + " (" + std::to_string(failures) +
                                        " in a row; the next try waits " +
                                        std::to_string(PasswordDelayMs(failures) / 1000) + " s)");
    ShowMessage(t, kWrongPassword);
  }
  // Only this visit's tries are used up; the count stays in the players file, so the next visit
  // for the name starts with its wait.
  v.exitMessage = kTooManyWrong;
  return false;
}

}  // namespace mp
