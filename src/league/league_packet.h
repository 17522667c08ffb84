// A league packet: one board's standings as it sends them to the others, in a small binary form
// with a version byte, signed by the board that made it. This unit only lays the bytes out and
// reads them back under caps; signing and checking the signature are league/packet_signing.h's.
//
// The layout (numbers little-endian; a "text" is one length byte, then that many bytes):
//   "MPLG"  version (1)  league name (text, 1-32)
//   origin zone, net, node (3 x u16)  board tag (text, 1-8 of A-Z a-z 0-9)
//   sequence (u64, 1 or more)  date ("MM-DD-YYYY", 10 bytes)
//   player count (u8, 0-50), per player: name (text, 1-40), cash (i32, 1-999,999,999)
//   billionaire count (u8, 0-25), per billionaire: name (text, 1-40), date (10 bytes)
//   the Ed25519 signature (64 bytes) of every byte before it
// Names are CP437 bytes 32-254 but 127 (no control byte, no DEL, no 255). Nothing may follow the
// signature; a packet is at most 4096 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "league/ftn_address.h"

namespace mp {

inline constexpr std::string_view kPacketMagic = "MPLG";
inline constexpr uint8_t kPacketVersion = 1;
inline constexpr size_t kMaxPacketBytes = 4096;
inline constexpr size_t kMaxLeagueNameBytes = 32;
inline constexpr size_t kMaxTagBytes = 8;
inline constexpr size_t kMaxPlayerNameBytes = 40;
inline constexpr size_t kMaxPacketPlayers = 50;
inline constexpr size_t kMaxPacketBillionaires = 25;
inline constexpr size_t kSignatureBytes = 64;
inline constexpr int32_t kMaxLeagueCash = 999999999;

struct LeaguePlayer {
  std::string name;
  int32_t cash = 0;
  friend bool operator==(const LeaguePlayer&, const LeaguePlayer&) = default;
};

struct LeagueBillionaire {
  std::string name;
  std::string date;  // "MM-DD-YYYY"
  friend bool operator==(const LeagueBillionaire&, const LeagueBillionaire&) = default;
};

struct LeaguePacket {
  std::string league;
  FtnAddress origin;
  std::string tag;
  uint64_t sequence = 0;
  std::string date;
  std::vector<LeaguePlayer> players;
  std::vector<LeagueBillionaire> billionaires;
  friend bool operator==(const LeaguePacket&, const LeaguePacket&) = default;
};

// What is wrong with the fields, by the caps above ("" when nothing): the sender checks its
// packet with it and the reader every packet it is given.
std::string PacketFieldsError(const LeaguePacket& p);

// Whether a tag, a league name or a player's name is one the packet can carry.
bool IsLeagueTag(std::string_view tag);
bool IsPlayerName(std::string_view name);

// The bytes that are signed: everything up to the signature. The fields must pass
// PacketFieldsError.
std::string EncodePacketBody(const LeaguePacket& p);

// A packet read back: its fields, and the signed bytes and signature as parts of the input.
struct ParsedPacket {
  LeaguePacket packet;
  std::string_view body;
  std::string_view signature;
};

// Reads a whole packet file; false with the reason in why when it is not one (too long, cut
// short, another magic or version, a field out of its range, bytes after the signature).
bool ParsePacket(std::string_view bytes, ParsedPacket& out, std::string& why);

}  // namespace mp
