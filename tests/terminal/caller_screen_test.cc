// The caller's terminal of the tests behaves as a BBS terminal does, so that what the other tests
// read from it is what a caller would see.
#include "support/caller_screen.h"

#include <gtest/gtest.h>

namespace mp::test {
namespace {

TEST(CallerScreen, DecodesCp437AndKeepsControls) {
  CallerScreen s;
  s.Feed(std::string("\xda\xc4\xbf\xdb\xfd\xfa\x80", 7) + std::string("\0A\r\nB", 5));
  // Box drawing, full block, superscript two, middle dot, C cedilla: from the CP437 chart.
  EXPECT_EQ(s.CodepointAt(1, 1), 0x250Cu);
  EXPECT_EQ(s.CodepointAt(1, 2), 0x2500u);
  EXPECT_EQ(s.CodepointAt(1, 3), 0x2510u);
  EXPECT_EQ(s.CodepointAt(1, 4), 0x2588u);
  EXPECT_EQ(s.CodepointAt(1, 5), 0x00B2u);
  EXPECT_EQ(s.CodepointAt(1, 6), 0x00B7u);
  EXPECT_EQ(s.CodepointAt(1, 7), 0x00C7u);
  EXPECT_EQ(s.CodepointAt(1, 8), static_cast<uint32_t>('A'));  // the NUL took no cell
  EXPECT_EQ(s.RowText(2), "B");                                // CR LF stayed controls
  EXPECT_EQ(s.Text(1, 1, 3), "\u250c\u2500\u2510");
}

TEST(CallerScreen, EraseHomesTheCursorEvenWhenSplit) {
  CallerScreen s;
  s.Feed("\x1b[10;20Hxyz\x1b[2");
  s.Feed("JA");
  EXPECT_EQ(s.RowText(10), "");
  EXPECT_EQ(s.RowText(1), "A");
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorCol(), 2);
}

TEST(CallerScreen, ReportsPcColours) {
  struct Case {
    const char* sgr;
    int fg, bg;
    bool blink;
  };
  const Case cases[] = {
      {"\x1b[0m", 7, 0, false},        {"\x1b[0;31m", 4, 0, false},
      {"\x1b[0;1;31m", 12, 0, false},  {"\x1b[0;1;33;44m", 14, 1, false},
      {"\x1b[0;5;36;41m", 3, 4, true}, {"\x1b[0;1;5;37;47m", 15, 7, true},
      {"\x1b[0;34;46m", 1, 3, false},  {"\x1b[0;1m", 15, 0, false},
  };
  for (const Case& c : cases) {
    CallerScreen s;
    s.Feed(std::string(c.sgr) + "X");
    EXPECT_EQ(s.Fg(1, 1), c.fg) << c.sgr + 1;
    EXPECT_EQ(s.Bg(1, 1), c.bg) << c.sgr + 1;
    EXPECT_EQ(s.Blink(1, 1), c.blink) << c.sgr + 1;
  }
}

}  // namespace
}  // namespace mp::test
