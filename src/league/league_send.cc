// Making, signing and queueing this board's packet.
#include "league/league_send.h"

#include <algorithm>
#include <memory>

#include "bank/billionaires.h"
#include "bank/score_file.h"
#include "common/run_error.h"
#include "league/league_date.h"
#include "league/league_queue.h"
#include "league/league_table.h"
#include "store/data_file.h"

namespace mp {

namespace {

// The score file's players a packet can carry: named, with a balance in range, each name once.
std::vector<LeaguePlayer> PlayersOf(const std::string& dataPath) {
  std::vector<LeaguePlayer> players;
  std::optional<std::string> content = ReadFileIfExists(dataPath + std::string(kScoreFileName));
  if (!content) return players;
  ScoreTable table = ParseScoreFile(*content);
  // Slots count from 1. The limit applies to players taken, not slots looked at, so refused
  // entries use up no room in the packet.
  for (int i = 1; i <= kScoreSlots && players.size() < kMaxPacketPlayers; ++i) {
    const ScoreEntry& e = table.slots[i];
    if (!IsPlayerName(e.name) || e.cash < 1 || e.cash > kMaxLeagueCash) continue;
    // When a name stands in several slots, the first usable one gives the balance.
    if (std::any_of(players.begin(), players.end(),
                    [&](const LeaguePlayer& p) { return p.name == e.name; }))
      continue;
    players.push_back({e.name, e.cash});
  }
  return players;
}

// BILLION.DAT's entries a packet can carry, oldest first, read under the list's lock.
std::vector<LeagueBillionaire> BillionairesOf(const std::string& dataPath) {
  const std::string path = dataPath + std::string(kBillionaireFileName);
  std::vector<LeagueBillionaire> list;
  std::optional<std::string> content;
  {
    std::unique_ptr<FileLock> lock;
    // The lock is released at the end of this block, as soon as the content is in memory; parsing
    // needs no lock.
    if (PathExists(path)) lock = std::make_unique<FileLock>(path);
    content = ReadFileIfExists(path);
  }
  if (!content) return list;
  // The file's order is kept, because NewBillionaires compares this list with the one last sent
  // entry by entry.
  for (const Billionaire& b : ReadBillionaires(*content))
    if (IsPlayerName(b.name) && DayNumber(b.date)) list.push_back({b.name, b.date});
  return list;
}

}  // namespace

// With a last sequence of 1000 and a clock at 5000 seconds the result is 5000; a second packet in
// that same second gets 5001. A clock set back does no harm, since the result is still above the
// last one.
uint64_t NextSequence(uint64_t last, const WallTime& now) {
  char date[16];
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", now.month, now.day, now.year);
  const int64_t seconds = EpochSeconds(DayNumber(date).value_or(0), now.secondsSinceMidnight);
  // A negative count of seconds must not be cast, as it would become a huge unsigned number and
  // win the comparison.
  return std::max<uint64_t>(last + 1, seconds > 0 ? static_cast<uint64_t>(seconds) : 0);
}

// The lock on LEAGUE.DAT is held from reading the table to the return, so two sends cannot take
// the same sequence or overwrite each other's table. The order matters: the packet is built,
// checked and signed, then spooled, then the table is saved, and last the spool is listed for the
// mailer.
SendReport SendStandings(const League& league, const SecretKey& key, Clock& clock) {
  const LeagueConfig& s = league.config;
  const std::string tablePath = league.dataPath + std::string(kLeagueFileName);
  FileLock lock(tablePath);
  LeagueTable table = ParseLeagueTable(ReadFileIfExists(tablePath).value_or(""));
  // Null before this board's first packet: the last sequence then counts as 0 and the whole
  // billionaire list as new. The pointer leads into table.boards and must not be used after
  // MergePacket, which may add a block and move the others.
  const BoardStanding* own = FindBoard(table, s.address);
  const WallTime now = clock.Now();

  LeaguePacket p;
  p.league = s.name;
  p.origin = s.address;
  p.tag = s.tag;
  p.sequence = NextSequence(own ? own->sequence : 0, now);
  p.date = DateText(now);
  p.players = PlayersOf(league.dataPath);
  std::vector<LeagueBillionaire> current = BillionairesOf(league.dataPath);
  p.billionaires = NewBillionaires(own ? own->sent : std::vector<LeagueBillionaire>{}, current);
  // When too many are new, the oldest are dropped from the front and the newest stay.
  if (p.billionaires.size() > kMaxPacketBillionaires)
    p.billionaires.erase(p.billionaires.begin(), p.billionaires.end() - kMaxPacketBillionaires);
  // The check comes before anything is written, so a packet with a bad field leaves the spool and
  // the table as they were.
  if (!PacketFieldsError(p).empty()) Fail(kErrBadArgument);

  std::string body = EncodePacketBody(p);
  // The signature is made over exactly these body bytes and follows them, so the body must not
  // change after signing.
  const std::string bytes = body + SignBody(body, key);
  SendReport report;
  report.file = PacketFileName(p);
  report.sequence = p.sequence;
  report.players = p.players.size();
  report.billionaires = p.billionaires.size();
  // The hub's own standings go to every member; a member's go to the hub, which passes them on.
  for (const LeagueMember& m : league.members) {
    if (m.address == s.address || (!s.IsHub() && !(m.address == s.hub))) continue;
    // A failure here throws before the table is saved, so the new billionaires still count as
    // unsent at the next run.
    SpoolPacket(league, m.address, report.file, bytes);
    report.queuedFor.push_back(m.address);
  }
  MergePacket(table, p);
  // The block is looked up afresh and is there, since MergePacket has just filled or added it. The
  // whole current list is stored, not only the part sent, because the next comparison needs the
  // list as it stood.
  FindBoard(table, s.address)->sent = current;
  ReplaceFileAtomically(tablePath, ComposeLeagueTable(table));
  // A busy mailer undoes nothing: the packet stays in the spool and the board is only reported as
  // waiting.
  report.waiting = QueueSpooled(league);
  return report;
}

}  // namespace mp
