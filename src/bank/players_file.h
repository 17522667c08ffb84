// PLAYERS.DAT in the data directory: the players of the door's own listeners, each known by a
// password. SCORES.DAT keeps the balances as it always did; this file keeps, per name, the stored
// form of its password, which network registered it and when, and the wrong passwords typed for it
// since the last right one. Mode 0600 (0660 in a group-shared data directory), replaced
// atomically under its lock like every data file.
//
// The file: six CR LF ended lines per player: the name, the stored password ("" once the sysop
// made the door forget it), the registering network, and three number items: when it was
// registered (seconds since 1970), the wrong tries in a row, and when the last one was typed.
// Anything else is a malformed file, which ends the visit through the error trap (code 63): a
// visit never goes on without the check.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"

namespace mp {

inline constexpr std::string_view kPlayersFileName = "PLAYERS.DAT";

struct PlayerRecord {
  std::string name;
  std::string secret;   // the stored password; "" when the player chooses a new one next visit
  std::string network;  // the caller's network that registered the name
  int64_t registeredAt = 0;
  int64_t failures = 0;       // wrong passwords in a row
  int64_t lastFailureAt = 0;  // seconds since 1970
};

using PlayerRecords = std::vector<PlayerRecord>;

// The records of a file's content; a malformed one throws RunError (kErrBadRecordNumber).
PlayerRecords ParsePlayersFile(std::string_view content);
std::string ComposePlayersFile(const PlayerRecords& records);

// The record of a name (compared byte for byte), or nullptr.
PlayerRecord* FindPlayer(PlayerRecords& records, std::string_view name);

// How many names the network registered at or after the time.
int NamesRegisteredSince(const PlayerRecords& records, std::string_view network, int64_t since);

// Seconds since 1970 of a wall time (as the door's clock gives it).
int64_t EpochSeconds(const WallTime& w);

// The records of the data directory's file (none without one).
PlayerRecords ReadPlayers(const std::string& dataPath);

// Under the file's lock: the records as they stand now, changed by change(), written back when it
// returns true. What change() returns is returned.
bool UpdatePlayers(const std::string& dataPath, const std::function<bool(PlayerRecords&)>& change);

// The sysop's --forget-password: the name's password is cleared (and its wrong tries), so that
// the player chooses a new one at the next visit. False when the name has no record.
bool ForgetPassword(const std::string& dataPath, std::string_view name);

}  // namespace mp
