// The UTF-8 layer: CP437 out as UTF-8 (checked against the caller terminal's own CP437 table),
// escape sequences and controls untouched, the caller's bytes untouched.
#include "terminal/port/utf8_line.h"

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
    line = MakeUtf8Line(std::move(inner));
  }
  FakeLine* fake;
  std::unique_ptr<Line> line;
};

TEST(Utf8Line, BoardBytesBecomeTheirCharacters) {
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

TEST(Utf8Line, EveryHighByteMatchesTheCp437Table) {
  for (int b = 0x80; b < 0x100; ++b) {
    Wrapped w;
    std::string one(1, static_cast<char>(b));
    ASSERT_TRUE(w.line->Write(one));
    EXPECT_EQ(w.fake->sent, CallerScreen::Utf8FromCp437(one)) << "byte " << b;
  }
}

TEST(Utf8Line, EscapesControlsAndInputPassUntouched) {
  Wrapped w;
  const std::string ansi = std::string("\x1b[2J\x1b[1;31mHi\r\n\a\b") + std::string(1, '\0');
  ASSERT_TRUE(w.line->Write(ansi + "\xc4"));
  EXPECT_EQ(w.fake->sent, ansi + "\u2500");
  EXPECT_EQ(w.fake->writes, 1);
  w.fake->ready = "\xc4\xff\r";
  char buf[8];
  ASSERT_EQ(w.line->ReadAvailable(buf, sizeof buf), 3u);
  EXPECT_EQ(std::string(buf, 3), "\xc4\xff\r");
}

}  // namespace
}  // namespace mp
