// LEAGUE.DAT in the data directory: the league's standings as this board knows them, one block per
// board: the board's line, then its players and its billionaires as its last accepted packet gave
// them. This board's own block also keeps the billionaire list as it stood at its last packet, so
// the next packet carries only the billionaires added since.
//
// The file (CR LF lines; a name is the rest of its line, blanks and commas included):
//   BOARD 1:2/3 TAG 42 12-25-2026     address, tag, last sequence, date of that packet
//   PLAYER 1500 BOB                   cash, name
//   BILLIONAIRE 12-01-2026 MIDAS      date, name (oldest first)
//   SENT 12-01-2026 MIDAS             this board's BILLION.DAT at its last packet
// Lines of any other form are passed over when read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "league/ftn_address.h"
#include "league/league_packet.h"

namespace mp {

inline constexpr std::string_view kLeagueFileName = "LEAGUE.DAT";
inline constexpr size_t kKeptBoardBillionaires = 25;  // per board, the newest

struct BoardStanding {
  FtnAddress address;
  std::string tag;
  uint64_t sequence = 0;
  std::string date;
  std::vector<LeaguePlayer> players;
  std::vector<LeagueBillionaire> billionaires;
  std::vector<LeagueBillionaire> sent;
};

struct LeagueTable {
  std::vector<BoardStanding> boards;
};

LeagueTable ParseLeagueTable(std::string_view content);
std::string ComposeLeagueTable(const LeagueTable& table);

// The board's block, or nullptr.
BoardStanding* FindBoard(LeagueTable& table, const FtnAddress& address);
const BoardStanding* FindBoard(const LeagueTable& table, const FtnAddress& address);

// A packet's standings in the table: the board's players replaced, its new billionaires added
// (the newest kKeptBoardBillionaires kept), its sequence and date taken. The packet's sequence must
// be above the board's (the toss checks it).
void MergePacket(LeagueTable& table, const LeaguePacket& packet);

// The billionaires of current that were not in the list as last sent. The list only ever loses
// its oldest entries and gains new ones at its end, so the longest end of sent that current starts
// with is what was already sent.
std::vector<LeagueBillionaire> NewBillionaires(const std::vector<LeagueBillionaire>& sent,
                                               const std::vector<LeagueBillionaire>& current);

struct LeagueRankEntry {
  std::string name;
  std::string tag;
  int32_t cash = 0;
};

struct LeagueHallEntry {
  std::string name;
  std::string tag;
  std::string date;
};

// The league's ten richest players, richest first; equal balances in the order of the boards in
// the file and of the players in their board's packet.
std::vector<LeagueRankEntry> LeagueTopTen(const LeagueTable& table);

// Every board's billionaires, oldest first by date; one date's entries in the order of the boards.
std::vector<LeagueHallEntry> LeagueBillionaires(const LeagueTable& table);

}  // namespace mp
