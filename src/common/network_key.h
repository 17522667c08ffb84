// The network a caller's address belongs to, as the door's limits count callers: one home line
// holds one IPv4 address but a whole IPv6 /64 (2^64 addresses), so an IPv6 address counts by its
// first 64 bits unless told otherwise.
#pragma once

#include <cstdint>
#include <string>

namespace mp {

inline constexpr int kDefaultV4Prefix = 32;
inline constexpr int kDefaultV6Prefix = 64;

// An address's network as text: the address itself for a whole-length prefix ("192.0.2.7",
// "2001:db8:0:0:0:0:0:1"), otherwise the first prefixBits kept, the rest zero, and "/bits"
// ("192.0.2.0/24", "2001:db8:1:2:0:0:0:0/64"). bytes holds 4 (IPv4) or 16 (IPv6) bytes; an IPv6
// address that carries an IPv4 one (::ffff:a.b.c.d) counts as that IPv4 address.
std::string NetworkKey(const uint8_t* bytes, int length, int v4Prefix = kDefaultV4Prefix,
                       int v6Prefix = kDefaultV6Prefix);

}  // namespace mp
