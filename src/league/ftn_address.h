// A board's address on a FidoNet-style network, zone:net/node, as the league's settings, its
// members file, its packets and the mailer's outbound folder name it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mp {

struct FtnAddress {
  uint16_t zone = 0, net = 0, node = 0;
  friend bool operator==(const FtnAddress&, const FtnAddress&) = default;
};

// "2:250/1" (zone 1-32767, net and node 0-32767; a point ".0" is taken as the node itself);
// nullopt for anything else.
std::optional<FtnAddress> ParseFtnAddress(std::string_view text);

// "2:250/1".
std::string FtnAddressText(const FtnAddress& a);

}  // namespace mp
