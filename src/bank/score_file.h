// SCORES.DAT in the data directory: every player's balance, richest first. It is read once when the caller
// is known and rewritten once at the end of a visit (however it ends, but for a failure), with the caller's live balance placed
// among the others.
//
// The file: per entry a name line (the name's bytes) and a cash line (a number item, " 650 "),
// CR LF ended; empty slots are an empty name line and " 0 ". Names are stored as they are, a comma
// included. The file is read line by line, each name line taken whole, so every entry reads back
// exactly as it was written: a comma does not end the name (which, read as a stream of comma-ended
// items, would shift every later entry), nor are a name's leading blanks dropped. Any file in this
// two-line form reads the same, whatever wrote it; LF-only line ends read like CR LF. A cash line
// that is not a number, or a missing one, reads as 0; at most 50 entries are read.
//
// Several nodes share one data directory: a save queues the caller's entry beside SCORES.DAT, then
// under its lock reads the file again as it stands, places every waiting caller in it in turn
// (every other player as the file has them now) and replaces the file atomically, so no node loses
// another's balance, no file is ever torn, and nodes quitting together share one replacement.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/visit_state.h"
#include "store/queued_save.h"

namespace mp {

inline constexpr int kScoreSlots = 50;
inline constexpr std::string_view kScoreFileName = "SCORES.DAT";

// Slots 1-50 from the file's content; slot 0 and unfilled slots stay "" and 0.
ScoreTable ParseScoreFile(std::string_view content);

// The placement rule shared by the save and the top ten: the caller with balance cash belongs
// just before slot i (1-50) when slot i has less and either i is 1 or slot i-1 has as much or more.
bool BelongsBeforeSlot(const ScoreTable& table, int i, int32_t cash);

// The file's bytes for a table with the caller placed: slots 1-50 in order, those bearing the
// caller's name left out, the caller written once before the slot where he belongs.
std::string ComposeScoreFile(const ScoreTable& table, const std::string& name, int32_t cash);

// The file's bytes for a table as it stands: slots 1-50 in order, empty ones included.
std::string ComposeScoreTable(const ScoreTable& table);

// Fills v.scores and sets v.playerCash from the caller's last entry; a missing file, a caller not
// listed and any stored balance of 100 or less give v.startingCash (500 unless the sysop set it).
void LoadScoreTable(VisitState& v);

// The file's content with each entry (a name line and a cash line, as the file holds them)
// placed in turn as a save places its caller.
// Entries that may be in the file already (EntriesAre::kMaybeApplied) are taken as the last one
// of each name, and one whose name the file lists with that very balance is passed over: placed
// again, a caller who stands 50th would fall out of the file.
std::string ApplyScoreEntries(std::string content, const std::vector<std::string>& entries,
                              EntriesAre are = EntriesAre::kNew);

// Rewrites the file with the caller at v.playerCash, less the stake of a round in play (which is
// lost), durably before it returns, and marks the balance saved; a failure throws its RunError and
// leaves the old file whole (and the caller's balance out of it). The lock wait goes on after a
// hang-up: the caller's balance is saved whichever way the visit ends.
void SaveScoreFile(VisitState& v);

}  // namespace mp
