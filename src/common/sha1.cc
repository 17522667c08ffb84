// SHA-1 as FIPS 180-4 gives it: 64-byte blocks, 80 rounds, big-endian words.
#include "common/sha1.h"

namespace mp {

namespace {

// n must lie between 1 and 31, since a shift by the full 32 bits is undefined; the callers here
// use 1, 5 and 30.
uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void Compress(std::array<uint32_t, 5>& h, const uint8_t* block) {
  std::array<uint32_t, 80> w{};
  for (int i = 0; i < 16; ++i) {
    // Each byte is widened to uint32_t before the shift; as a promoted int, a high byte moved up
    // 24 places would run into the sign bit.
    w[i] = uint32_t{block[4 * i]} << 24 | uint32_t{block[4 * i + 1]} << 16 |
           uint32_t{block[4 * i + 2]} << 8 | uint32_t{block[4 * i + 3]};
  }
  for (int i = 16; i < 80; ++i) w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  for (int i = 0; i < 80; ++i) {
    uint32_t f, k;
    if (i < 20) {
      f = (b & c) | (~b & d);
      k = 0x5a827999;
    } else if (i < 40) {
      f = b ^ c ^ d;
      k = 0x6ed9eba1;
    } else if (i < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8f1bbcdc;
    } else {
      f = b ^ c ^ d;
      k = 0xca62c1d6;
    }
    // Unsigned addition wraps modulo 2^32, which is the addition SHA-1 is defined with.
    uint32_t t = Rotl(a, 5) + f + e + k + w[i];
    e = d;
    d = c;
    c = Rotl(b, 30);
    b = a;
    a = t;
  }
  // The block's result is added to the running state, not stored over it, so h chains each block
  // to those before it and blocks must come in order.
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
}

}  // namespace

Sha1Digest Sha1(std::string_view data) {
  std::array<uint32_t, 5> h = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  size_t whole = data.size() / 64 * 64;
  for (size_t i = 0; i < whole; i += 64) Compress(h, bytes + i);
  // The tail, the 0x80 marker and the length in bits fill one or two last blocks.
  std::array<uint8_t, 128> tail{};
  size_t rest = data.size() - whole;
  for (size_t i = 0; i < rest; ++i) tail[i] = bytes[whole + i];
  // rest is at most 63, so the marker fits, and the zeroed array already supplies the padding
  // after it.
  tail[rest] = 0x80;
  // The marker and the 8-byte length need 9 bytes after the data: 55 bytes of rest fill one block
  // exactly (55 + 1 + 8 = 64), and 56 need a second.
  size_t blocks = rest < 56 ? 1 : 2;
  uint64_t bits = uint64_t{data.size()} * 8;
  // Written from the last byte backwards, lowest byte first, which leaves the length big-endian.
  for (int i = 0; i < 8; ++i) tail[blocks * 64 - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
  for (size_t i = 0; i < blocks; ++i) Compress(h, tail.data() + 64 * i);
  Sha1Digest out{};
  for (int i = 0; i < 20; ++i) out[i] = static_cast<uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
  return out;
}

std::string Base64(const uint8_t* data, size_t size) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    // Up to three bytes form a 24-bit group, cut into four 6-bit digits. A lone last byte "M"
    // (0x4d) gives 0x4d0000, digits 19 and 16, and so "TQ==".
    uint32_t n = uint32_t{data[i]} << 16;
    if (i + 1 < size) n |= uint32_t{data[i + 1]} << 8;
    if (i + 2 < size) n |= data[i + 2];
    out += kDigits[n >> 18 & 63];
    out += kDigits[n >> 12 & 63];
    out += i + 1 < size ? kDigits[n >> 6 & 63] : '=';
    out += i + 2 < size ? kDigits[n & 63] : '=';
  }
  return out;
}

}  // namespace mp
