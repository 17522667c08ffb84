// The network a caller's address counts under: whole IPv4 addresses, IPv6 by its /64, other prefix
// lengths when the sysop gives them.
#include "common/network_key.h"

#include <gtest/gtest.h>

#include <array>

namespace mp {
namespace {

TEST(NetworkKey, AddressesCountByTheirNetwork) {
  const std::array<uint8_t, 4> v4 = {192, 0, 2, 77};
  const std::array<uint8_t, 16> v6 = {0x20, 0x01, 0x0d, 0xb8, 0, 1, 0, 2,
                                      0xaa, 0xbb, 0xcc, 0xdd, 0, 0, 0, 9};
  const std::array<uint8_t, 16> mapped = {0, 0, 0,    0,    0,   0,  0,   0,
                                          0, 0, 0xff, 0xff, 198, 51, 100, 3};
  struct Row {
    const uint8_t* bytes;
    int length, v4Prefix, v6Prefix;
    const char* key;
  } rows[] = {
      {v4.data(), 4, 32, 64, "192.0.2.77"},
      {v4.data(), 4, 24, 64, "192.0.2.0/24"},
      {v4.data(), 4, 20, 64, "192.0.0.0/20"},  // a prefix inside a byte
      {v4.data(), 4, 0, 64, "0.0.0.0/0"},
      {v6.data(), 16, 32, 64, "2001:db8:1:2:0:0:0:0/64"},
      {v6.data(), 16, 32, 128, "2001:db8:1:2:aabb:ccdd:0:9"},
      {v6.data(), 16, 32, 56, "2001:db8:1:0:0:0:0:0/56"},
      {mapped.data(), 16, 32, 64, "198.51.100.3"},  // an IPv4 caller on an IPv6 socket
  };
  for (const Row& r : rows)
    EXPECT_EQ(NetworkKey(r.bytes, r.length, r.v4Prefix, r.v6Prefix), r.key) << r.key;
}

TEST(NetworkKey, EveryAddressOfOneSlash64IsOneNetwork) {
  std::array<uint8_t, 16> a = {0x20, 0x01, 0x0d, 0xb8, 0, 1, 0, 2};
  const std::string first = NetworkKey(a.data(), 16);
  for (int i = 0; i < 40; ++i) {
    a[15] = static_cast<uint8_t>(i);
    a[9] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(NetworkKey(a.data(), 16), first);
  }
  a[7] = 3;  // the next /64
  EXPECT_NE(NetworkKey(a.data(), 16), first);
}

}  // namespace
}  // namespace mp
