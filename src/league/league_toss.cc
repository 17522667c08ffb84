// Checking and merging received packets.
#include "league/league_toss.h"

#include <algorithm>

#include "common/run_error.h"
#include "league/league_date.h"
#include "league/league_packet.h"
#include "league/league_queue.h"
#include "league/league_table.h"
#include "store/data_file.h"
#include "store/folder.h"

namespace mp {

namespace {

// One inbound file as read and judged.
struct Received {
  // This is a bare file name without a path. Whatever opens, removes or moves the file puts the
  // inbound folder in front of it.
  std::string name;
  // The bytes are kept whole after parsing because the hub spools exactly these to the other
  // members.
  std::string bytes;
  // Use this only after ReadPacketFile left no refusal. After a failed read it is still empty, and
  // after a failed parse it may be half filled.
  ParsedPacket parsed;
  std::string refusal;  // "" while it may be taken
};

// A file that cannot be read or parsed becomes a refusal in r, not an exception, so one bad file
// does not stop the rest of the batch.
void ReadPacketFile(const League& league, Received& r) {
  try {
    r.bytes = ReadWholeFile(league.config.inbound + r.name, kMaxPacketBytes);
  } catch (const RunError& e) {
    r.refusal = e.code == kErrOverflow
                    ? "oversized (over " + std::to_string(kMaxPacketBytes) + " bytes)"
                    : "cannot be read (error code " + std::to_string(e.code) + ")";
    return;
  }
  std::string why;
  if (!ParsePacket(r.bytes, r.parsed, why)) r.refusal = "malformed: " + why;
}

// Who signed it and whether it belongs to this league and this time; "" when it does.
std::string CheckSender(const League& league, const ParsedPacket& parsed, int64_t today) {
  // The member must be found first, because the key that checks the signature comes from its line.
  // League and date are judged after that, on contents already shown to be signed.
  const LeaguePacket& p = parsed.packet;
  const LeagueMember* m = FindMember(league.members, p.origin);
  if (!m) return "unknown board " + FtnAddressText(p.origin);
  if (m->tag != p.tag)
    return "unknown board: " + FtnAddressText(p.origin) + " is " + m->tag + ", not " + p.tag;
  if (!VerifyBody(parsed.body, parsed.signature, m->publicKey))
    return "bad signature (not signed by " + FtnAddressText(p.origin) + "'s key)";
  if (p.league != league.config.name) return "another league (" + p.league + ")";
  // The result is dereferenced unchecked, so ParsePacket must refuse a date that DayNumber cannot
  // read.
  const int64_t day = *DayNumber(p.date);
  // Both ends are inclusive: with today at 1000 and 14 stale days, days 986 to 1001 pass, 985 is
  // stale and 1002 is in the future.
  if (day < today - kStaleDays) return "stale date " + p.date;
  if (day > today + 1) return "date in the future " + p.date;
  return "";
}

std::string Accepted(const LeaguePacket& p) {
  return "from " + FtnAddressText(p.origin) + " " + p.tag + ", sequence " +
         std::to_string(p.sequence) + ", " + std::to_string(p.players.size()) + " players, " +
         std::to_string(p.billionaires.size()) + " new billionaires";
}

}  // namespace

// "/mail/in/" loses its last slash, is cut after the one before "in", and gives "/mail/bad/". A
// plain "in" has no slash left and gives the relative "bad/", while "/" gives "/bad/".
std::string BadFolderFor(const std::string& inbound) {
  std::string parent = inbound;
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  const size_t slash = parent.rfind('/');
  parent = slash == std::string::npos ? "" : parent.substr(0, slash + 1);
  return parent + "bad/";
}

TossReport TossPackets(const League& league, Clock& clock) {
  const LeagueConfig& s = league.config;
  std::vector<Received> received;
  for (const std::string& name : PlainFileNames(s.inbound))
    if (IsPacketFileName(name)) received.push_back({name, {}, {}, {}});
  for (Received& r : received) ReadPacketFile(league, r);
  // Oldest first, so that two packets of one board in one batch are both taken.
  std::stable_sort(received.begin(), received.end(), [](const Received& a, const Received& b) {
    // Refused files sort first with sequence 0, since their parsed packet cannot be relied on. The
    // rest follow by rising sequence, whichever board sent them.
    auto key = [](const Received& r) {
      return std::pair(r.refusal.empty(), r.refusal.empty() ? r.parsed.packet.sequence : 0);
    };
    return key(a) < key(b);
  });

  const std::string tablePath = league.dataPath + std::string(kLeagueFileName);
  TossReport report;
  {
    // The lock covers reading, merging and replacing the table, so two tosses cannot overwrite
    // each other's merges. It ends with this block, before the inbound files are touched.
    FileLock lock(tablePath);
    LeagueTable table = ParseLeagueTable(ReadFileIfExists(tablePath).value_or(""));
    // A clock before 1980 (no date a packet can carry) makes every packet one from the future.
    const int64_t today = DayNumber(DateText(clock)).value_or(0);
    for (Received& r : received) {
      if (r.refusal.empty()) r.refusal = CheckSender(league, r.parsed, today);
      const LeaguePacket& p = r.parsed.packet;
      if (r.refusal.empty()) {
        // The board is looked up anew for each packet, because an earlier packet of this batch may
        // have changed its standing. A board without a standing may start at any sequence.
        const BoardStanding* known = FindBoard(table, p.origin);
        if (known && p.sequence <= known->sequence)
          r.refusal = "replay: sequence " + std::to_string(p.sequence) + " from " +
                      FtnAddressText(p.origin) + ", last taken " + std::to_string(known->sequence);
      }
      if (!r.refusal.empty()) continue;
      MergePacket(table, p);
      // The hub passes a member's packet on unchanged, so that each board checks its origin's
      // signature itself.
      if (s.IsHub() && !(p.origin == s.address)) {
        for (const LeagueMember& m : league.members)
          if (!(m.address == p.origin) && !(m.address == s.address))
            SpoolPacket(league, m.address, PacketFileName(p), r.bytes);
      }
    }
    // With no packet accepted the table file is left as it is.
    if (std::any_of(received.begin(), received.end(),
                    [](const Received& r) { return r.refusal.empty(); }))
      ReplaceFileAtomically(tablePath, ComposeLeagueTable(table));
  }
  const std::string bad = BadFolderFor(s.inbound);
  // Inbound files go only after the table is on disk. If writing it throws, they are still there
  // for the next run.
  for (const Received& r : received) {
    TossLine line{r.name, r.refusal.empty(),
                  r.refusal.empty() ? Accepted(r.parsed.packet) : r.refusal};
    if (line.accepted) {
      RemoveFile(s.inbound + r.name);
    } else {
      EnsureFolder(bad);
      MoveIntoFolder(s.inbound + r.name, bad, r.name);
    }
    report.lines.push_back(std::move(line));
  }
  // This runs even when no packet came in, so that mail spooled earlier gets another try.
  report.waiting = QueueSpooled(league);
  return report;
}

}  // namespace mp
