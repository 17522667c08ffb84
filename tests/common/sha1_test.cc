// The handshake's digest against the published test vectors, at the block boundaries where a
// padding slip shows.
#include "common/sha1.h"

#include <gtest/gtest.h>

#include <string>

namespace mp {
namespace {

// Hex writes a digest as lower-case hex, high half of each byte first, so that Sha1 can be
// compared with vectors in their printed form. Base64 is checked directly on short texts.
std::string Hex(const Sha1Digest& d) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : d) {
    s += kHex[b >> 4];
    s += kHex[b & 15];
  }
  return s;
}

TEST(Sha1, PublishedVectors) {
  struct Case {
    std::string input;
    const char* digest;
  };
  // 64 bytes fill a block exactly, so the padding needs a block of its own; a million bytes do the
  // same after 15625 full blocks.
  const Case cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // 56 bytes: two last blocks
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(Sha1(c.input)), c.digest) << c.input.size();
}

TEST(Base64, PaddingForEachRemainder) {
  // One byte over a multiple of three gives "==", two give "=", none gives no padding.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}};
  for (const auto& c : cases) {
    std::string in = c.in;
    EXPECT_EQ(Base64(reinterpret_cast<const uint8_t*>(in.data()), in.size()), c.out);
  }
}

}  // namespace
}  // namespace mp
