// Listing, removing and renaming players, and starting a new season.
#include "visit/score_upkeep.h"

#include <cstdio>
#include <vector>

#include "bank/billionaires.h"
#include "bank/player_visits.h"
#include "bank/score_file.h"
#include "common/text.h"
#include "store/data_file.h"
#include "store/queued_save.h"
#include "terminal/money.h"
#include "visit/drop_files.h"

namespace mp {

namespace {

// Nothing is put between the two parts, so dataPath must bring its trailing "/".
std::string ScorePath(const std::string& dataPath) {
  return dataPath + std::string(kScoreFileName);
}

// Rewrites SCORES.DAT under its lock with `change` applied to its entries (in file order);
// `change` returns false to leave the file as it is.
template <typename Change>
UpkeepResult ChangeScores(const std::string& dataPath, Change change) {
  const std::string path = ScorePath(dataPath);
  // Held until the function returns, so no other holder of the lock can write between the read and
  // the replacement.
  FileLock lock(path);
  // The saves still waiting go in first: the change is made to the file as the nodes left it.
  const ScoreTable table = ParseScoreFile(CommitWaitingEntries(path, ApplyScoreEntries));
  // Slots count from 1 and empty ones are skipped, so gaps close up: names in slots 1 and 3 come
  // back in slots 1 and 2.
  std::vector<ScoreEntry> entries;
  for (int i = 1; i <= kScoreSlots; ++i)
    if (!table.slots[i].name.empty()) entries.push_back(table.slots[i]);
  const UpkeepResult result = change(entries);
  if (result != UpkeepResult::Done) return result;
  // Built from a fresh table rather than the one read, so that a removed player's slot does not
  // linger after the last entry.
  ScoreTable next;
  for (size_t i = 0; i < entries.size() && i < static_cast<size_t>(kScoreSlots); ++i)
    next.slots[i + 1] = entries[i];
  ReplaceFileAtomically(path, ComposeScoreTable(next));
  return result;
}

// An exact comparison, so the name must have been through UpkeepName first. Empty slots never
// reach the entries, so an empty name is never found.
bool Listed(const std::vector<ScoreEntry>& entries, const std::string& name) {
  for (const ScoreEntry& e : entries)
    if (e.name == name) return true;
  return false;
}

}  // namespace

std::string UpkeepName(const std::string& typed) { return NormaliseName(typed); }

std::string PlayersText(const std::string& dataPath) {
  const std::string path = ScorePath(dataPath);
  ScoreTable table;
  // Without a score file the table stays blank, and the text is the heading and "0 players".
  if (PathExists(path)) {
    FileLock lock(path);
    table = ParseScoreFile(ReadFileIfExists(path).value_or(""));
  }
  const std::vector<PlayerVisit> visits = ReadVisits(dataPath);
  std::string out = "PLAYER                              BALANCE   LAST VISIT\n";
  int count = 0;
  char line[200];
  for (int i = 1; i <= kScoreSlots; ++i) {
    const ScoreEntry& e = table.slots[i];
    if (e.name.empty()) continue;
    ++count;
    std::string last = "-";
    // The first record with the name wins; a player without one keeps the "-".
    for (const PlayerVisit& v : visits)
      if (v.name == e.name) {
        last = v.date + " " + v.time;
        break;
      }
    std::snprintf(line, sizeof line, "%-30s %12s   %s\n", ShownText(e.name, 30).c_str(),
                  GroupedAmount(e.cash).c_str(), last.c_str());
    out += line;
  }
  out += std::to_string(count) + (count == 1 ? " player\n" : " players\n");
  return out;
}

// The scores decide: the visit records are touched only after the name was found and removed
// there, so an unknown name changes neither list.
UpkeepResult RemovePlayer(const std::string& dataPath, const std::string& typed) {
  const std::string name = UpkeepName(typed);
  const UpkeepResult r = ChangeScores(dataPath, [&](std::vector<ScoreEntry>& entries) {
    if (!Listed(entries, name)) return UpkeepResult::NoSuchPlayer;
    std::erase_if(entries, [&](const ScoreEntry& e) { return e.name == name; });
    return UpkeepResult::Done;
  });
  if (r != UpkeepResult::Done) return r;
  ChangeVisits(dataPath, [&](std::vector<PlayerVisit>& visits) {
    return std::erase_if(visits, [&](const PlayerVisit& v) { return v.name == name; }) > 0;
  });
  return r;
}

UpkeepResult RenamePlayer(const std::string& dataPath, const std::string& typedFrom,
                          const std::string& typedTo) {
  const std::string from = UpkeepName(typedFrom), to = UpkeepName(typedTo);
  const UpkeepResult r = ChangeScores(dataPath, [&](std::vector<ScoreEntry>& entries) {
    if (!Listed(entries, from)) return UpkeepResult::NoSuchPlayer;
    // An empty new name and one equal to the old are refused with the same result as a name in
    // use.
    if (to.empty() || to == from || Listed(entries, to)) return UpkeepResult::NameTaken;
    for (ScoreEntry& e : entries)
      if (e.name == from) e.name = to;
    return UpkeepResult::Done;
  });
  if (r != UpkeepResult::Done) return r;
  ChangeVisits(dataPath, [&](std::vector<PlayerVisit>& visits) {
    // A player no longer in the scores may have left visit records under the new name. They go
    // before the renaming: afterwards the erasure would take the renamed record too, and without
    // it the name would have two records, of which PlayersText shows the first.
    bool changed = std::erase_if(visits, [&](const PlayerVisit& v) { return v.name == to; }) > 0;
    for (PlayerVisit& v : visits)
      if (v.name == from) v.name = to, changed = true;
    return changed;
  });
  return r;
}

// Moves the score file into a new folder named after the day, and moves or copies the
// billionaires' file there too. The folder is made even when neither file exists, and the visit
// records stay where they are.
std::string StartNewSeason(const std::string& dataPath, Clock& clock, bool keepBillionaires) {
  const WallTime now = clock.Now();
  char day[16];
  std::snprintf(day, sizeof day, "%04d-%02d-%02d", now.year, now.month, now.day);
  // A second season on the same day gets the same name with "-2" after it, a third "-3", so an
  // earlier archive is not written over.
  std::string archive = dataPath + "SEASON-" + day;
  for (int n = 2; !MakeDirectory(archive); ++n)
    archive = dataPath + "SEASON-" + day + "-" + std::to_string(n);
  archive += "/";
  const std::string scores = ScorePath(dataPath);
  const std::string billion = dataPath + std::string(kBillionaireFileName);
  // Both locks are held to the end, so the two files are archived as one step for whoever takes
  // the locks. Other code that needs both must take them in this order, or two holders could wait
  // for each other.
  FileLock scoreLock(scores);
  FileLock billionLock(billion);
  CommitWaitingEntries(scores, ApplyScoreEntries);  // the saves still waiting end the old season
  if (PathExists(scores)) MoveFile(scores, archive + std::string(kScoreFileName));
  if (PathExists(billion)) {
    if (keepBillionaires) {
      // Copied, not moved: the list stays in place for the new season and the archive still has it
      // as the old one ended.
      ReplaceFileAtomically(archive + std::string(kBillionaireFileName), ReadWholeFile(billion));
    } else {
      MoveFile(billion, archive + std::string(kBillionaireFileName));
    }
  }
  return archive;
}

}  // namespace mp
