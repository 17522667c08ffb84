// The BBSes a door server lets in over RLogin: each listed by the sysop as TAG=ADDRESS[/PREFIX]
// ("BBS1=192.0.2.10", "HUB=2001:db8::/48"). A connection from an address no board covers is
// closed; a board's callers play with purses of their own, in the folder named by its tag.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "port/net_address.h"

namespace mp {

constexpr size_t kBoardTagMax = 8;

struct RloginBoard {
  std::string tag;  // upper case, 1-8 letters and digits: also its folder's name
  HostBytes addr;   // IPv4 or IPv6
  int prefix = 0;   // bits of addr that must match
};

// A tag as a folder may be named: 1 to 8 letters (any case) and digits; upper-cased. None when it
// is not one.
std::optional<std::string> BoardTag(const std::string& text);

// "TAG=ADDRESS" or "TAG=ADDRESS/PREFIX", with a numeric IPv4 or IPv6 address (no name is looked
// up) and a prefix of 0-32 or 0-128 bits (all of them when none is given); an address with bits
// set beyond its prefix is refused, being a likely slip. None when it is not one; why then says
// what is wrong.
std::optional<RloginBoard> ParseRloginBoard(const std::string& text, std::string& why);

// The first board whose addresses hold the peer's; none when no board does.
const RloginBoard* BoardFor(const std::vector<RloginBoard>& boards, const PeerAddress& peer);

}  // namespace mp
