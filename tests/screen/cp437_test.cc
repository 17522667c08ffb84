// The CP437 table against Unicode.
#include "screen/cp437.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace mp {
namespace {

TEST(Cp437, KnownGlyphs) {
  const std::pair<uint8_t, std::string_view> known[] = {
      {0x00, " "}, {0x01, "☺"}, {0x07, "•"}, {0x1b, "←"}, {0x20, " "},      {0x41, "A"},
      {0x7e, "~"}, {0x7f, "⌂"}, {0x80, "Ç"}, {0x9e, "₧"}, {0xb0, "░"},      {0xb3, "│"},
      {0xc4, "─"}, {0xc9, "╔"}, {0xdb, "█"}, {0xdf, "▀"}, {0xe1, "ß"},      {0xe6, "µ"},
      {0xf9, "∙"}, {0xfa, "·"}, {0xfd, "²"}, {0xfe, "■"}, {0xff, "\u00a0"},
  };
  for (const auto& [byte, utf8] : known) EXPECT_EQ(Cp437ToUtf8(byte), utf8) << int(byte);
}

// Decodes one UTF-8 character; -1 when the text is not exactly one well-formed character.
long DecodeOne(std::string_view u) {
  if (u.empty()) return -1;
  const auto b0 = static_cast<uint8_t>(u[0]);
  const size_t n = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : 0;
  if (n == 0 || u.size() != n) return -1;
  long cp = n == 1 ? b0 : b0 & (n == 2 ? 0x1f : 0x0f);
  for (size_t i = 1; i < n; ++i) {
    const auto b = static_cast<uint8_t>(u[i]);
    if ((b >> 6) != 2) return -1;
    cp = (cp << 6) | (b & 0x3f);
  }
  const long least = n == 1 ? 0 : n == 2 ? 0x80 : 0x800;
  return cp < least ? -1 : cp;
}

TEST(Cp437, AllBytesRoundTripThroughDistinctCharacters) {
  std::map<long, int> back;
  for (int b = 0; b < 256; ++b) {
    const long cp = DecodeOne(Cp437ToUtf8(static_cast<uint8_t>(b)));
    ASSERT_GE(cp, 0x20) << "byte " << b << " is no printable character";
    if (b == 0) continue;  // NUL shows as the blank, the one duplicate
    ASSERT_TRUE(back.emplace(cp, b).second) << "bytes " << back[cp] << " and " << b;
  }
  for (const auto& [cp, b] : back) {
    if (b >= 0x20 && b < 0x7f) {
      EXPECT_EQ(cp, b) << "ASCII stays ASCII";
    }
  }
  EXPECT_EQ(back.size(), 255u);
  EXPECT_EQ(back[0x20], 0x20);
}

}  // namespace

// CP437's letters above ASCII and its own case pairs: what a name typed with them becomes.
TEST(Cp437, LettersAndTheirUpperCase) {
  struct Row {
    char32_t cp;
    uint8_t byte, upper;
  };
  const Row rows[] = {
      {U'\u00e9', 0x82, 0x90}, {U'\u00f1', 0xa4, 0xa5},
      {U'\u00fc', 0x81, 0x9a}, {U'\u00e7', 0x87, 0x80},
      {U'\u00e4', 0x84, 0x8e}, {U'\u00e5', 0x86, 0x8f},
      {U'\u00e6', 0x91, 0x92}, {U'\u00f6', 0x94, 0x99},
      {U'\u00e2', 0x83, 0x83},  // no upper case in CP437: kept
      {U'\u00c9', 0x90, 0x90},  // already upper case
  };
  for (const Row& r : rows) {
    ASSERT_EQ(Cp437FromCodepoint(r.cp), r.byte) << static_cast<uint32_t>(r.cp);
    EXPECT_TRUE(IsCp437Letter(r.byte));
    EXPECT_EQ(Cp437Upper(r.byte), r.upper) << static_cast<uint32_t>(r.cp);
  }
  EXPECT_EQ(Cp437FromCodepoint(U'\u20ac'), std::nullopt);  // the euro sign
  EXPECT_FALSE(IsCp437Letter(0x9c));                       // the pound sign
  EXPECT_FALSE(IsCp437Letter(0xc4));                       // a frame's bar
  EXPECT_EQ(Cp437UpperText("\x82mile"), "\x90MILE");
}

}  // namespace mp
