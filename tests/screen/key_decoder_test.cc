// The key decoder: every key the sysop's terminal may send, whole and split at every byte.
#include "screen/key_decoder.h"

#include <gtest/gtest.h>

namespace mp {
namespace {

using Units = std::vector<std::string>;

std::string Ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

TEST(DecodeKeys, Table) {
  const struct {
    std::string_view bytes;
    Units units;
  } cases[] = {
      {"a", {"a"}},
      {"ab\r", {"a", "b", "\r"}},
      {"\x7f\b\x03S", {"\b", "\b", "\x03", "S"}},  // DEL is the sysop's Backspace
      {"\x1b[A", {Ext(72)}},
      {"\x1b[B", {Ext(80)}},
      {"\x1b[D", {Ext(75)}},
      {"\x1b[C", {Ext(77)}},
      {"\x1bOA", {Ext(72)}},
      {"\x1b[H", {Ext(71)}},
      {"\x1b[F", {Ext(79)}},
      {"\x1bOF", {Ext(79)}},
      {"\x1b[1~", {Ext(71)}},
      {"\x1b[4~", {Ext(79)}},
      {"\x1b[5~", {Ext(73)}},
      {"\x1b[6~", {Ext(81)}},
      {"\x1b[2~", {Ext(82)}},
      {"\x1b[3~", {Ext(83)}},
      {"\x1bOP", {Ext(59)}},
      {"\x1bOS", {Ext(62)}},
      {"\x1b[11~", {Ext(59)}},
      {"\x1b[15~", {Ext(63)}},
      {"\x1b[17~", {Ext(64)}},
      {"\x1b[21~", {Ext(68)}},
      {"\x1b[[A", {Ext(59)}},
      {"\x1b[[E", {Ext(63)}},
      {"\x1b[1;5A", {Ext(72)}},
      {"\x1b[A\x1b[B5", {Ext(72), Ext(80), "5"}},
      {"\x1b", {"\x1b"}},
      // Alt and a letter on the sysop's keyboard: ESC and the letter, either case, as the PC's Alt
      // scan code.
      {"\x1bx", {Ext(45)}},
      {"\x1bh", {Ext(35)}},
      {"\x1bH", {Ext(35)}},
      {"\x1b"
       "c",
       {Ext(46)}},
      {"\x1bq\x1bp\x1b"
       "a\x1bl\x1bz\x1bm",
       {Ext(16), Ext(25), Ext(30), Ext(38), Ext(44), Ext(50)}},
      {"\x1b"
       "1",
       {"\x1b", "1"}},
      {"\x1b\x1b[A", {"\x1b", Ext(72)}},
      {"\x1b[24~", {kIgnoredKey}},
      {"\x1b[Z", {kIgnoredKey}},
      {"\x1bOz", {kIgnoredKey}},
      {"\x1b[5", {kIgnoredKey}},
      {"\x1b[1\x7f", {kIgnoredKey, "\b"}},
      {std::string_view("\0", 1), {Ext(3)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeKeys(c.bytes), c.units) << testing::PrintToString(std::string(c.bytes));
  }
}

// The caller's DEL is left to the caller's terminal profile (the bbs profile ignores it).
TEST(DecodeKeys, TheCallersDelStaysDel) {
  EXPECT_EQ(DecodeKeys("a\x7f", KeySource::Caller), (Units{"a", "\x7f"}));
}

TEST(DecodeKeys, EndlessSequenceIsCutShort) {
  const std::string flood = "\x1b[" + std::string(5000, '1') + "A";
  const Units units = DecodeKeys(flood);
  ASSERT_FALSE(units.empty());
  EXPECT_EQ(units[0], kIgnoredKey);
  for (const std::string& u : units) EXPECT_NE(u, Ext(72));
}

// The sequences of xterm, PuTTY, SyncTERM, VT220 and the Linux console, each with its key.
const struct {
  std::string_view bytes;
  Units units;
} kKeys[] = {
    {"\x1b[A", {Ext(72)}},    {"\x1b[B", {Ext(80)}},       {"\x1b[C", {Ext(77)}},
    {"\x1b[D", {Ext(75)}},    {"\x1bOA", {Ext(72)}},       {"\x1bOD", {Ext(75)}},
    {"\x1b[H", {Ext(71)}},    {"\x1b[F", {Ext(79)}},       {"\x1b[1~", {Ext(71)}},
    {"\x1b[4~", {Ext(79)}},   {"\x1b[5~", {Ext(73)}},      {"\x1b[6~", {Ext(81)}},
    {"\x1b[2~", {Ext(82)}},   {"\x1b[3~", {Ext(83)}},      {"\x1bOP", {Ext(59)}},
    {"\x1bOQ", {Ext(60)}},    {"\x1bOR", {Ext(61)}},       {"\x1bOS", {Ext(62)}},
    {"\x1b[11~", {Ext(59)}},  {"\x1b[15~", {Ext(63)}},     {"\x1b[17~", {Ext(64)}},
    {"\x1b[18~", {Ext(65)}},  {"\x1b[19~", {Ext(66)}},     {"\x1b[20~", {Ext(67)}},
    {"\x1b[21~", {Ext(68)}},  {"\x1b[23~", {kIgnoredKey}}, {"\x1b[24~", {kIgnoredKey}},
    {"\x1b[[A", {Ext(59)}},   {"\x1b[[E", {Ext(63)}},      {"\x1b[1;5A", {Ext(72)}},
    {"\x1b[1;2P", {Ext(59)}}, {"\x1b[15;5~", {Ext(63)}},   {"\x1b", {"\x1b"}},
    {"\x1b!", {"\x1b", "!"}},
};

// The same bytes fed whole, cut in two at every place, and one byte per read (the worst a slow
// line can do) all give the expected units.
void ExpectSameAtEveryCut(KeySource source, std::string_view keyBytes, const Units& expected) {
  const std::string bytes(keyBytes);
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    KeyDecoder d(source);
    Units units;
    d.Feed(std::string_view(bytes).substr(0, cut), units);
    d.Feed(std::string_view(bytes).substr(cut), units);
    d.Expire(units);
    EXPECT_EQ(units, expected) << testing::PrintToString(bytes) << " cut at " << cut;
  }
  KeyDecoder d(source);
  Units units;
  for (char c : bytes) d.Feed(std::string_view(&c, 1), units);
  d.Expire(units);
  EXPECT_EQ(units, expected) << testing::PrintToString(bytes) << " byte by byte";
}

TEST(KeyDecoder, EveryKeySplitAtEveryByteIsTheSameKey) {
  for (const auto& k : kKeys) {
    ExpectSameAtEveryCut(KeySource::Sysop, k.bytes, k.units);
    ExpectSameAtEveryCut(KeySource::Caller, k.bytes, k.units);
  }
}

// What callers' terminals send besides the keys above: SyncTERM's ANSI-BBS keys (End ESC[K,
// Insert ESC[@, PgUp ESC[V, PgDn ESC[U, F5 ESC Ot), PuTTY's F1-F4 and SCO keys, xterm's keypad 5
// and Shift-Tab, the Linux console's keypad 5, and the bytes that stand alone on a caller's line:
// a NUL, DEL, BS, and 0x9B (a CP437 character, not a control introducer). Every sequence is one
// key that is no character; printable bytes around it keep their order.
TEST(KeyDecoder, CallersKeysSplitAtEveryByte) {
  const std::string nul(1, '\0');
  const struct {
    std::string bytes;
    Units units;
  } cases[] = {
      {"\x1b[K", {kIgnoredKey}},
      {"\x1b[@", {kIgnoredKey}},
      {"\x1b[V", {kIgnoredKey}},
      {"\x1b[U", {kIgnoredKey}},
      {"\x1bOt", {kIgnoredKey}},
      {"\x1b[12~", {Ext(60)}},
      {"\x1b[14~", {Ext(62)}},
      {"\x1b[M", {kIgnoredKey}},
      {"\x1b[E", {kIgnoredKey}},
      {"\x1b[G", {kIgnoredKey}},
      {"\x1b[Z", {kIgnoredKey}},
      {"\x1b[1;5D", {Ext(75)}},
      {"\x1b[3;2~", {Ext(83)}},
      {nul, {nul}},
      {"\x7f", {"\x7f"}},
      {"\b", {"\b"}},
      {"\x9b"
       "A",
       {"\x9b", "A"}},
      {"AB\x1b[AC", {"A", "B", Ext(72), "C"}},
      {"x\x1bOPy\r", {"x", Ext(59), "y", "\r"}},
      {nul + "H", {nul, "H"}},
  };
  for (const auto& c : cases) ExpectSameAtEveryCut(KeySource::Caller, c.bytes, c.units);
  // The sysop's terminal reports a NUL as Ctrl-@, an extended key.
  EXPECT_EQ(DecodeKeys(nul, KeySource::Sysop), (Units{Ext(3)}));
}

// Alt and a letter is the sysop's (the door's own keys are Alt-letters); from the caller, ESC and
// a letter stay two keys, as they were.
TEST(KeyDecoder, AltLettersOnlyOnTheSysopsKeyboard) {
  ExpectSameAtEveryCut(KeySource::Sysop,
                       "\x1b"
                       "a",
                       {Ext(30)});
  ExpectSameAtEveryCut(KeySource::Sysop, "\x1bZ", {Ext(44)});
  ExpectSameAtEveryCut(KeySource::Sysop, "\x1bh", {Ext(35)});
  ExpectSameAtEveryCut(KeySource::Caller,
                       "\x1b"
                       "a",
                       {"\x1b", "a"});
  ExpectSameAtEveryCut(KeySource::Caller, "\x1bh", {"\x1b", "h"});
}

TEST(KeyDecoder, SequenceKeysAreTheTwoByteUnits) {
  for (const auto& k : kKeys)
    for (const std::string& u : k.units)
      EXPECT_EQ(IsSequenceKey(u), u.size() == 2) << testing::PrintToString(u);
  for (std::string_view u : {"a", "\x1b", "\r", "\x7f", "ab"}) EXPECT_FALSE(IsSequenceKey(u));
}

TEST(KeyDecoder, HoldsACutSequenceUntilTheRestOrExpiry) {
  KeyDecoder d;
  Units units;
  d.Feed("ab\x1b[", units);
  EXPECT_EQ(units, (Units{"a", "b"}));
  EXPECT_TRUE(d.Pending());
  d.Feed("Ac", units);
  EXPECT_EQ(units, (Units{"a", "b", Ext(72), "c"}));
  EXPECT_FALSE(d.Pending());
  d.Feed("\x1b", units);
  d.Expire(units);
  EXPECT_EQ(units.back(), "\x1b");
  EXPECT_FALSE(d.Pending());
}

}  // namespace
}  // namespace mp
