// The modern terminal layer: CP437 out as UTF-8 (checked against the caller terminal's own CP437
// table), ESC[2J followed by ESC[H however the writes cut it, every other escape sequence and
// control untouched but for every attribute reset, which names the PC's grey on black; the caller's
// DEL in as BS and its UTF-8 as CP437, every other ASCII byte untouched.
#include "port/modern_line.h"

#include <gtest/gtest.h>

#include "support/caller_screen.h"
#include "support/fake_line.h"
#include "terminal/builtin_screens.h"

namespace mp {
namespace {

using test::CallerScreen;
using test::FakeLine;

struct Wrapped {
  Wrapped() {
    auto inner = std::make_unique<FakeLine>();
    fake = inner.get();
    line = MakeModernLine(std::move(inner));
  }
  FakeLine* fake;
  std::unique_ptr<Line> line;
};

TEST(ModernLine, BoardBytesBecomeTheirCharacters) {
  struct Row {
    std::string cp437, utf8;
  };
  const Row rows[] = {
      {"\xc9\xcd\xbb", "\u2554\u2550\u2557"},  // a double frame's top: corner, bar, corner
      {"\xdb\xb0\xb2", "\u2588\u2591\u2593"},  // full block, light and dark shade
      {"\xfe\xf9", "\u25a0\u2219"},            // the pips' square and bullet
      {"\x9c"
       "5",
       "\u00a35"},         // pound sign before an ASCII digit
      {"\xff", "\u00a0"},  // the last byte: a no-break space, no 0xFF left
  };
  for (const Row& r : rows) {
    Wrapped w;
    ASSERT_TRUE(w.line->Write(r.cp437));
    EXPECT_EQ(w.fake->sent, r.utf8) << r.cp437;
  }
}

TEST(ModernLine, EveryHighByteMatchesTheCp437Table) {
  for (int b = 0x80; b < 0x100; ++b) {
    Wrapped w;
    std::string one(1, static_cast<char>(b));
    ASSERT_TRUE(w.line->Write(one));
    EXPECT_EQ(w.fake->sent, CallerScreen::Utf8FromCp437(one)) << "byte " << b;
  }
}

TEST(ModernLine, EscapesAndControlsPassUntouchedAndEachEraseHomes) {
  Wrapped w;
  const std::string ansi = std::string("\x1b[1;31mHi\r\n\a\b") + std::string(1, '\0');
  ASSERT_TRUE(w.line->Write("\x1b[2J" + ansi + "\xc4"));
  EXPECT_EQ(w.fake->sent, "\x1b[2J\x1b[H" + ansi + "\u2500");
  EXPECT_EQ(w.fake->writes, 1);
}

TEST(ModernLine, AnEraseCutAcrossWritesStillHomesOnce) {
  const std::string bytes = "ab\x1b[2J\x1b[2J\x1b[0Jc\x1b[2\x1b[2Jd";
  const std::string expected = "ab\x1b[2J\x1b[H\x1b[2J\x1b[H\x1b[0Jc\x1b[2\x1b[2J\x1b[Hd";
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    Wrapped w;
    ASSERT_TRUE(w.line->Write(bytes.substr(0, cut)));
    ASSERT_TRUE(w.line->Write(bytes.substr(cut)));
    EXPECT_EQ(w.fake->sent, expected) << "cut at " << cut;
  }
}

TEST(ModernLine, EveryResetNamesGreyOnBlackHoweverTheWritesCutIt) {
  struct Row {
    std::string bytes, sent;
  };
  const Row rows[] = {
      {"\x1b[0m", "\x1b[0;37;40m"},
      {"\x1b[m", "\x1b[0;37;40m"},
      {"a\x1b[0;1;34mb", "a\x1b[0;37;40;1;34mb"},
      {"\x1b[1m\x1b[44m", "\x1b[1m\x1b[44m"},                          // no reset: as it is
      {"\x1b[2J\x1b[0K\x1b[5;10H", "\x1b[2J\x1b[H\x1b[0K\x1b[5;10H"},  // not attributes
      {"\x1b[2\x1b[0m", "\x1b[2\x1b[0;37;40m"},  // a broken sequence before a reset
  };
  for (const Row& r : rows) {
    for (size_t cut = 0; cut <= r.bytes.size(); ++cut) {
      Wrapped w;
      ASSERT_TRUE(w.line->Write(r.bytes.substr(0, cut)));
      ASSERT_TRUE(w.line->Write(r.bytes.substr(cut)));
      EXPECT_EQ(w.fake->sent, r.sent) << testing::PrintToString(r.bytes) << " cut at " << cut;
    }
  }
}

// A terminal whose own defaults are black on white (stock xterm) shows every board cell for cell
// as a dark one does: the boards reset attributes and relied on the defaults being grey on black.
TEST(ModernLine, EveryBoardLooksTheSameOnALightTerminal) {
  for (BuiltinScreen b :
       {BuiltinScreen::Dice, BuiltinScreen::Hangman, BuiltinScreen::Lotto, BuiltinScreen::GameMenu,
        BuiltinScreen::Wallet, BuiltinScreen::SourceCode, BuiltinScreen::Address}) {
    Wrapped w;
    // ShowScreen's erase first, after a colour set (which always begins with a reset).
    ASSERT_TRUE(w.line->Write("\x1b[0m\x1b[2J"));
    for (std::string_view chunk : ScreenChunks(b)) ASSERT_TRUE(w.line->Write(chunk));
    ASSERT_TRUE(w.line->Write("\x1b[0m\x1b[0K"));  // and an erase after a reset, as the prompts do
    CallerScreen dark(test::Emulation::Xterm), light(test::Emulation::Xterm);
    light.UseLightDefaults();
    dark.Feed(w.fake->sent);
    light.Feed(w.fake->sent);
    EXPECT_EQ(light.Picture(), dark.Picture()) << "board " << static_cast<int>(b);
  }
}

// The caller's UTF-8 as CP437: a character CP437 has is its byte, however the reads cut it; any
// other, and a sequence invalid or cut short, is dropped whole, never half kept.
TEST(ModernLine, TheCallersUtf8ComesInAsCp437) {
  struct Row {
    std::string in, out;
  };
  const Row rows[] = {
      {"\xc3\x89MILE", "\x90MILE"},                  // É
      {"\xc3\xa9\xc3\xb1\xc3\xbc", "\x82\xa4\x81"},  // é ñ ü
      {"a\xe2\x82\xac"
       "b",
       "ab"},  // € has no CP437 form
      {"a\xf0\x9f\x98\x80"
       "b",
       "ab"},  // nor an emoji
      {"a\xc3"
       "b",
       "ab"},  // a sequence cut by an ASCII byte
      {"a\x89\xff"
       "b",
       "ab"},                    // a stray continuation, a byte no UTF-8 has
      {"\xc3\xc3\x89", "\x90"},  // a lead byte after a lead byte starts anew
      {"\xe2\x94\x80", "\xc4"},  // a box-drawing bar is its CP437 byte too
  };
  for (const Row& r : rows) {
    for (size_t cut = 0; cut <= r.in.size(); ++cut) {
      Wrapped w;
      std::string got;
      char buf[64];
      for (const std::string& part : {r.in.substr(0, cut), r.in.substr(cut)}) {
        w.fake->ready = part;
        got.append(buf, w.line->ReadAvailable(buf, sizeof buf));
      }
      EXPECT_EQ(got, r.out) << testing::PrintToString(r.in) << " cut at " << cut;
    }
  }
}

TEST(ModernLine, TheCallersDelIsBsAndNothingElseAsciiChanges) {
  Wrapped w;
  w.fake->ready = "a\x7f\b\x1b[A\r";
  char buf[16];
  ASSERT_EQ(w.line->ReadAvailable(buf, sizeof buf), 7u);
  EXPECT_EQ(std::string(buf, 7), "a\b\b\x1b[A\r");
}

}  // namespace
}  // namespace mp
