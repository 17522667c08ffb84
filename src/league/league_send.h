// Sending this board's standings: its players and balances from SCORES.DAT and the billionaires
// added to BILLION.DAT since its last packet, with the next sequence number and today's date, as
// one packet signed with the board's key, spooled and queued for the hub (the hub's own packet for
// every other member). The board's own block in LEAGUE.DAT takes the same standings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/clock.h"
#include "league/league_setup.h"

namespace mp {

struct SendReport {
  std::string file;  // the packet's file name
  uint64_t sequence = 0;
  size_t players = 0, billionaires = 0;
  std::vector<FtnAddress> queuedFor;
  std::vector<FtnAddress> waiting;  // boards whose mail the mailer was working on: queued next time
};

// The sequence of the next packet: above the last one, and at least the seconds since 1970 of
// now, so a board whose LEAGUE.DAT was lost still sends sequences the others take.
uint64_t NextSequence(uint64_t last, const WallTime& now);

// A failure to read or write a file throws its RunError.
SendReport SendStandings(const League& league, const SecretKey& key, Clock& clock);

}  // namespace mp
