// Tossing the league packets the mailer received: each ".mpl" file of the inbound is read under a
// cap, parsed, checked against its sender's members line and signature, refused when it is a
// replay (its sequence not above the last one taken from that board), stale (dated more than
// kStaleDays before today, or after tomorrow), from an unknown board or another league, or
// malformed; refused packets are moved whole to the "bad" folder beside the inbound, accepted ones
// merged into LEAGUE.DAT (under its lock, replaced atomically) and removed. On the hub every
// accepted packet from a member is queued, byte for byte, for every other member.
#pragma once

#include <string>
#include <vector>

#include "common/clock.h"
#include "league/league_setup.h"

namespace mp {

inline constexpr int64_t kStaleDays = 14;

struct TossLine {
  std::string file;
  bool accepted = false;
  std::string what;  // "from 2:250/3 BBSB, sequence 42, 5 players" or the reason of a refusal
};

struct TossReport {
  std::vector<TossLine> lines;
  std::vector<FtnAddress> waiting;  // boards whose mail the mailer was working on: queued next time
};

// The folder refused packets are kept in: "bad/" beside the inbound.
std::string BadFolderFor(const std::string& inbound);

// A failure to read or write a file throws its RunError.
TossReport TossPackets(const League& league, Clock& clock);

}  // namespace mp
