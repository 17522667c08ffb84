// Reading the scores outside a visit and writing them out as text, JSON or the top-ten screen.
#include "visit/scores_export.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "bank/score_file.h"
#include "bank/top_ten.h"
#include "common/run_error.h"
#include "common/text.h"
#include "games/jackpot_file.h"
#include "screen/json_string.h"
#include "store/data_file.h"
#include "terminal/caller_capture.h"
#include "terminal/money.h"

namespace mp {

namespace {

constexpr int kTopTen = 10;

// A file's content read under its lock, as a node reads it, when its lock file exists; unlocked
// otherwise (a reader outside every visit creates no file: a lock file made by a sysop's cron job
// run as root would lock the door's own user out). nullopt when there is no file.
std::optional<std::string> ReadLocked(const std::string& path) {
  if (!PathExists(path)) return std::nullopt;
  std::unique_ptr<FileLock> lock;
  try {
    lock = std::make_unique<FileLock>(path, true);
  } catch (const RunError&) {
  }
  return ReadFileIfExists(path);
}

// The billionaire list is appended to, a record (two CR LF ended lines) in one write: read
// unlocked, a read that ends inside a record met a node's append and is taken again.
constexpr int kReadTries = 3;

bool WholeRecords(const std::string& content) { return content.empty() || content.back() == '\n'; }

}  // namespace

ScoresSnapshot ReadScores(const std::string& dataPath, Clock& clock, int32_t dailyJackpot) {
  ScoresSnapshot s;
  s.today = DateText(clock);
  if (auto content = ReadFileIfExists(dataPath + std::string(kScoreFileName)))
    s.table = ParseScoreFile(*content);
  // Slots 1-10 as the top-ten screen takes them, the empty ones left out.
  for (int i = 1; i <= kTopTen; ++i)
    if (!s.table.slots[i].name.empty()) s.topTen.push_back(s.table.slots[i]);
  for (int attempt = 0; attempt < kReadTries; ++attempt) {
    auto content = ReadLocked(dataPath + std::string(kBillionaireFileName));
    s.torn = content && !WholeRecords(*content);
    if (!s.torn) {
      if (content) s.billionaires = ReadBillionaires(*content);
      break;
    }
  }
  s.jackpot = StartingJackpot(ReadLocked(dataPath + kJackpotFileName), s.today, dailyJackpot);
  return s;
}

std::string ScoresText(const ScoresSnapshot& s) {
  std::string out = "TOP TEN PLAYERS UNDER $1 BILLION\n";
  if (s.topTen.empty()) out += "  (nobody yet)\n";
  char line[160];
  for (size_t i = 0; i < s.topTen.size(); ++i) {
    std::snprintf(line, sizeof line, "%3zu  %-32s $%15s\n", i + 1,
                  ShownText(s.topTen[i].name, 32).c_str(), GroupedAmount(s.topTen[i].cash).c_str());
    out += line;
  }
  out += "\nBILLIONAIRE LIST\n";
  if (s.billionaires.empty()) out += "  (nobody yet)\n";
  for (const Billionaire& b : s.billionaires) {
    std::snprintf(line, sizeof line, "     %-32s  %s\n", ShownText(b.name, 52).c_str(),
                  ShownText(b.date, 10).c_str());
    out += line;
  }
  out += "\nLOTTO JACKPOT " + s.today + ": $" + GroupedAmount(s.jackpot) + "\n";
  return out;
}

std::string ScoresJson(const ScoresSnapshot& s) {
  std::string out = "{\"date\":";
  AppendJsonString(out, s.today);
  out += ",\"top_ten\":[";
  for (size_t i = 0; i < s.topTen.size(); ++i) {
    if (i) out += ',';
    out += "{\"rank\":" + std::to_string(i + 1) + ",\"name\":";
    AppendJsonString(out, s.topTen[i].name);
    out += ",\"cash\":" + std::to_string(s.topTen[i].cash) + "}";
  }
  out += "],\"billionaires\":[";
  for (size_t i = 0; i < s.billionaires.size(); ++i) {
    if (i) out += ',';
    out += "{\"name\":";
    AppendJsonString(out, s.billionaires[i].name);
    out += ",\"date\":";
    AppendJsonString(out, s.billionaires[i].date);
    out += '}';
  }
  out += "],\"jackpot\":" + std::to_string(s.jackpot) + "}\n";
  return out;
}

std::string TopTenScreenBytes(const ScoresSnapshot& s) {
  std::string bytes;
  {
    Terminal t;
    CaptureCallerBytes(t, bytes);
    DrawTopTen(t, s.table, std::nullopt);
    FlushBoth(t);
  }
  return bytes;
}

}  // namespace mp
