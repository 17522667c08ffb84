// The league's members file: one line per board, "address tag public-key-in-hex", the same file on
// every board (the hub's sysop hands it out). Blank lines and lines starting with "#" are notes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/ftn_address.h"
#include "league/packet_signing.h"

namespace mp {

inline constexpr size_t kMaxLeagueMembers = 200;

struct LeagueMember {
  FtnAddress address;
  std::string tag;
  PublicKey publicKey{};
};

// The members of the file's content; false with "line N: what" in why at the first line that is
// not a member, a repeated address or tag, or more than kMaxLeagueMembers.
bool ParseMembers(std::string_view content, std::vector<LeagueMember>& out, std::string& why);

// The member at an address, or nullptr.
const LeagueMember* FindMember(const std::vector<LeagueMember>& members, const FtnAddress& address);

// A board's members line.
std::string MemberLine(const FtnAddress& address, std::string_view tag, const PublicKey& publicKey);

}  // namespace mp
