// Loading and saving the score file.
#include "bank/score_file.h"

#include "common/items.h"
#include "common/numbers.h"
#include "common/text.h"
#include "store/data_file.h"
#include "store/queued_save.h"

namespace mp {

namespace {

int32_t CashFromLine(std::string_view line) {
  ItemReader reader(line);
  return reader.NextNumber().value_or(0);
}

void AppendEntry(std::string& out, std::string_view name, int32_t cash) {
  out.append(name);
  out += "\r\n";
  out += NumberItem(cash);
  out += "\r\n";
}

std::string ScoreFilePath(const VisitState& v) { return PurseDir(v) + std::string(kScoreFileName); }

}  // namespace

ScoreTable ParseScoreFile(std::string_view content) {
  ScoreTable table;
  LineCursor lines(content);
  for (int i = 1; i <= kScoreSlots && !lines.AtEnd(); ++i) {
    table.slots[i].name = std::string(lines.Next());
    table.slots[i].cash = lines.AtEnd() ? 0 : CashFromLine(lines.Next());
  }
  return table;
}

bool BelongsBeforeSlot(const ScoreTable& table, int i, int32_t cash) {
  return table.slots[i].cash < cash && (i == 1 || table.slots[i - 1].cash >= cash);
}

std::string ComposeScoreFile(const ScoreTable& table, const std::string& name, int32_t cash) {
  std::string out;
  for (int i = 1; i <= kScoreSlots; ++i) {
    if (BelongsBeforeSlot(table, i, cash)) AppendEntry(out, name, cash);
    const ScoreEntry& entry = table.slots[i];
    if (entry.name != name) AppendEntry(out, entry.name, entry.cash);
  }
  return out;
}

std::string ComposeScoreTable(const ScoreTable& table) {
  std::string out;
  for (int i = 1; i <= kScoreSlots; ++i) AppendEntry(out, table.slots[i].name, table.slots[i].cash);
  return out;
}

void LoadScoreTable(VisitState& v) {
  v.scores = ScoreTable{};
  v.playerCash = 0;
  if (auto content = ReadWithWaitingEntries(ScoreFilePath(v), ApplyScoreEntries)) {
    v.scores = ParseScoreFile(*content);
    for (int i = 1; i <= kScoreSlots; ++i)
      if (v.scores.slots[i].name == v.playerName) v.playerCash = v.scores.slots[i].cash;
  }
  if (v.playerCash <= 100) v.playerCash = v.startingCash;
}

namespace {

// The table a save of the caller leaves, as ParseScoreFile reads ComposeScoreFile's bytes back:
// the caller placed, its old slot left out, the first 50 kept.
ScoreTable Placed(const ScoreTable& table, const ScoreEntry& caller) {
  ScoreTable out;
  int n = 0;
  auto keep = [&](const ScoreEntry& e) {
    if (++n <= kScoreSlots) out.slots[n] = e;
  };
  for (int i = 1; i <= kScoreSlots; ++i) {
    if (BelongsBeforeSlot(table, i, caller.cash)) keep(caller);
    if (table.slots[i].name != caller.name) keep(table.slots[i]);
  }
  return out;
}

// Of entries that may be in the table already, those that are not: the last of each name (an
// earlier one of that name was overtaken by it), unless the table lists that name with that
// balance.
std::vector<ScoreEntry> NotYetApplied(const ScoreTable& table,
                                      const std::vector<ScoreEntry>& callers) {
  std::vector<ScoreEntry> out;
  for (size_t k = 0; k < callers.size(); ++k) {
    const ScoreEntry& e = callers[k];
    bool overtaken = false;
    for (size_t later = k + 1; later < callers.size() && !overtaken; ++later)
      overtaken = callers[later].name == e.name;
    bool listed = false;
    for (int i = 1; i <= kScoreSlots && !listed; ++i)
      listed = table.slots[i].name == e.name && table.slots[i].cash == e.cash;
    if (!overtaken && !listed) out.push_back(e);
  }
  return out;
}

}  // namespace

// Every entry but the last is placed in the table in memory; the last is written as a save
// writes its caller, so the bytes are those of the saves made one after another.
std::string ApplyScoreEntries(std::string content, const std::vector<std::string>& entries,
                              EntriesAre are) {
  std::vector<ScoreEntry> callers;
  for (const std::string& entry : entries) {
    const ScoreEntry e = ParseScoreFile(entry).slots[1];
    std::string whole;
    AppendEntry(whole, e.name, e.cash);
    if (!e.name.empty() && whole == entry)
      callers.push_back(e);  // else not one entry as a save writes it
  }
  if (callers.empty()) return content;
  ScoreTable table = ParseScoreFile(content);
  if (are == EntriesAre::kMaybeApplied) callers = NotYetApplied(table, callers);
  if (callers.empty()) return content;
  for (size_t k = 0; k + 1 < callers.size(); ++k) table = Placed(table, callers[k]);
  return ComposeScoreFile(table, callers.back().name, callers.back().cash);
}

// The caller's entry is queued beside the file and committed with every other node's waiting
// then (store/queued_save.h): a node's save makes and removes no file of its own, and one
// holder's replacement carries the saves of all the nodes that quit meanwhile.
void SaveScoreFile(VisitState& v) {
  v.playerCash = AddClamped(v.playerCash, -static_cast<int64_t>(v.stakeInPlay));
  v.stakeInPlay = 0;
  std::string entry;
  AppendEntry(entry, v.playerName, v.playerCash);
  SaveQueued(ScoreFilePath(v), entry, ApplyScoreEntries, LockAtHangup::kKeepsWaiting);
  v.balanceUnsaved = false;
  v.saved = true;
}

}  // namespace mp
