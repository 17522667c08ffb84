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

std::string ApplyScoreEntries(std::string content, const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    const ScoreEntry e = ParseScoreFile(entry).slots[1];
    if (e.name.empty()) continue;
    content = ComposeScoreFile(ParseScoreFile(content), e.name, e.cash);
  }
  return content;
}

// The caller's entry is queued beside the file and committed with every other node's waiting
// then (store/queued_save.h): the flush of each node's entry runs outside the lock, and one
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
