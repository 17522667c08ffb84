// Composing and appending the activity log's lines.
#include "visit/activity_log.h"

#include <cstdio>

#include "store/data_file.h"

namespace mp {

namespace {

// Indexed by the same number as gamesPlayed in ActivityLine, so the order must match its slots,
// and a new slot needs a name here.
constexpr const char* kGameNames[] = {"hangman", "dice", "wallet", "lotto"};

// One word: "time limit" is written "time-limit", "error 70" "error-70".
std::string Ended(const ActivityRecord& r, const VisitState& v) {
  // The outcome counts only for an orderly ending; a trap or a failed operation takes its words
  // from the exit status, whatever outcome was set before.
  std::string words = r.ending.kind != EndingKind::Orderly
                          ? DescribeEndingStatus(EndingExitStatus(r.ending))
                      : v.outcome.empty() ? "orderly"
                                          : v.outcome;
  // Fields are parted by blanks, so a blank inside this one would split it.
  for (char& c : words)
    if (c == ' ') c = '-';
  return words;
}

// A name between double quotes; a quote or backslash inside it gets a backslash.
std::string Quoted(const std::string& name) {
  // Without the backslashes a quote in a name would seem to end the field: A"B is written "A\"B".
  std::string out = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string ActivityLine(const ActivityRecord& r, const VisitState& v) {
  char when[40];
  // 77405 seconds since midnight come out as 21:30:05.
  const int seconds = static_cast<int>(r.endedAt.secondsSinceMidnight);
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", r.endedAt.year, r.endedAt.month,
                r.endedAt.day, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
  std::string games;
  for (size_t i = 0; i < v.gamesPlayed.size(); ++i) {
    // Games not played are left out; when none was played the list stays empty and the line says
    // "none".
    if (!v.gamesPlayed[i]) continue;
    games += std::string(games.empty() ? "" : ",") + kGameNames[i] + ":" +
             std::to_string(v.gamesPlayed[i]);
  }
  // Cut to tenths, not rounded: 73290 ms gives 732 and is written 73.2s. A negative length counts
  // as 0.
  const int64_t tenths = (r.lengthMs < 0 ? 0 : r.lengthMs) / 100;
  return std::string(when) + " from=" + r.from + " name=" + Quoted(v.playerName) +
         " new=" + (v.newName ? "yes" : "no") + " before=" + std::to_string(v.openingCash) +
         " after=" + std::to_string(v.playerCash) + " saved=" + (v.saved ? "yes" : "no") +
         " games=" + (games.empty() ? "none" : games) + " ended=" + Ended(r, v) +
         " length=" + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "s\n";
}

bool AppendActivity(const std::string& dataPath, const std::string& logName,
                    const std::string& line) {
  // Having no log is a choice, not a failure, hence true.
  if (logName.empty()) return true;
  try {
    // The two parts are joined as they are, so dataPath must bring its own closing separator.
    AppendToFile(dataPath + logName, line);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace mp
