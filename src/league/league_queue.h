// The league's packets on their way out: each is kept in the spool (LEAGUE.OUT in the data
// directory, a folder per board it goes to) and listed in that board's .flo in the mailer's
// outbound, to be sent and deleted by the mailer. A board whose mail the mailer is working on
// (its .bsy is there) is left for the next run; a spooled packet not yet listed is listed then,
// so none is lost and none listed twice.
#pragma once

#include <string>
#include <vector>

#include "league/ftn_address.h"
#include "league/league_packet.h"
#include "league/league_setup.h"

namespace mp {

inline constexpr std::string_view kSpoolFolderName = "LEAGUE.OUT";

// A packet's file name: its board's tag and its sequence in 16 hexadecimal digits, so names sort
// in sequence order ("BBSA-00000000676b8a40.mpl").
std::string PacketFileName(const LeaguePacket& p);

// Whether a file name is one the toss takes (".mpl", any case).
bool IsPacketFileName(const std::string& name);

// Puts the packet's bytes in the spool for a board.
void SpoolPacket(const League& league, const FtnAddress& to, const std::string& name,
                 const std::string& bytes);

// Lists every board's spooled packets in its .flo. Returns the boards left waiting for the
// mailer.
std::vector<FtnAddress> QueueSpooled(const League& league);

}  // namespace mp
