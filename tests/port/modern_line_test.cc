// The modern terminal layer: CP437 out as UTF-8 (checked against the caller terminal's own CP437
// table), ESC[2J followed by ESC[H however the writes cut it, every other escape sequence and
// control untouched; the caller's DEL in as BS, every other byte untouched.
#include "port/modern_line.h"

#include <gtest/gtest.h>

#include "support/caller_screen.h"
#include "support/fake_line.h"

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
      {"\x9c" "5", "\u00a35"},                 // pound sign before an ASCII digit
      {"\xff", "\u00a0"},                      // the last byte: a no-break space, no 0xFF left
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

TEST(ModernLine, TheCallersDelIsBsAndNothingElseChanges) {
  Wrapped w;
  w.fake->ready = "a\x7f\b\xc4\xff\x1b[A\r";
  char buf[16];
  ASSERT_EQ(w.line->ReadAvailable(buf, sizeof buf), 9u);
  EXPECT_EQ(std::string(buf, 9), "a\b\b\xc4\xff\x1b[A\r");
}

}  // namespace
}  // namespace mp
