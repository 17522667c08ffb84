// Masking an address to its network and writing it down.
#include "common/network_key.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace mp {

namespace {

constexpr std::array<uint8_t, 12> kMappedV4 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

}  // namespace

std::string NetworkKey(const uint8_t* bytes, int length, int v4Prefix, int v6Prefix) {
  // An IPv4 address carried in IPv6 starts over with its last four bytes, so v4Prefix applies and
  // the caller gets the same key on either protocol.
  if (length == 16 && std::equal(kMappedV4.begin(), kMappedV4.end(), bytes))
    return NetworkKey(bytes + 12, 4, v4Prefix, v6Prefix);
  const bool v4 = length == 4;
  const int bits = std::clamp(v4 ? v4Prefix : v6Prefix, 0, length * 8);
  std::array<uint8_t, 16> masked{};
  for (int i = 0; i < length; ++i) {
    const int keep = std::clamp(bits - i * 8, 0, 8);
    // The mask is the low byte of the shifted value. With a prefix of 20, byte 2 keeps 20 - 16 = 4
    // bits: 0xff00 >> 4 is 0xff0, whose low byte 0xf0 clears the lower half.
    masked[i] = static_cast<uint8_t>(bytes[i] & (0xff00 >> keep));
  }
  std::string out;
  char part[8];
  for (int i = 0; i < length; i += v4 ? 1 : 2) {
    if (i) out += v4 ? '.' : ':';
    if (v4)
      std::snprintf(part, sizeof part, "%u", masked[i]);
    else
      std::snprintf(part, sizeof part, "%x", (masked[i] << 8) | masked[i + 1]);
    out += part;
  }
  if (bits < length * 8) out += "/" + std::to_string(bits);
  return out;
}

}  // namespace mp
