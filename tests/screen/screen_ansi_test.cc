// The grid rendered for the caller: a terminal fed the bytes shows the grid, cell for cell.
#include "screen/screen_ansi.h"

#include <gtest/gtest.h>

#include <string>

#include "support/caller_screen.h"

namespace mp {
namespace {

using test::CallerScreen;

// A grid with a bit of everything: colours on colours, bright, blinking, CP437 box drawing, a row
// that ends in coloured blanks, the bottom right corner written, the cursor and colour mid-screen.
LocalScreen BusyGrid() {
  LocalScreen s;
  SetWriterColor(s, 14, 1);
  WriteText(s, "\xc9\xcd\xcd\xbb YELLOW ON BLUE");
  MoveTo(s, 2, 10);
  SetWriterColor(s, 4 + 16, 7);
  WriteText(s, "blinking red on white   ");
  MoveTo(s, 12, 1);
  for (int fg = 0; fg < 16; ++fg) {
    SetWriterColor(s, fg, fg % 8);
    WriteText(s, "ab");
  }
  MoveTo(s, 25, 75);
  SetWriterColor(s, 10, 0);
  WriteText(s, "1234");
  s.At(25, 80) = Cell{'5', MakeAttr(10, 0)};  // the last cell (the writer would scroll there)
  MoveTo(s, 7, 33);
  SetWriterColor(s, 0, 7);
  return s;
}

void ExpectShows(const CallerScreen& c, const LocalScreen& s) {
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const Cell& cell = s.At(r, col);
      ASSERT_EQ(c.CodepointAt(r, col), CallerScreen::Cp437Codepoint(cell.ch)) << r << "," << col;
      ASSERT_EQ(c.Bg(r, col), (cell.attr >> 4) & 7) << r << "," << col;
      if (cell.ch != ' ') {
        ASSERT_EQ(c.Fg(r, col), cell.attr & 15) << r << "," << col;
        ASSERT_EQ(c.Blink(r, col), (cell.attr & 0x80) != 0) << r << "," << col;
      }
    }
  }
  EXPECT_EQ(c.CursorRow(), s.row);
  EXPECT_EQ(c.CursorCol(), s.col);
}

TEST(ScreenAnsi, TheWholeScreenOverAnyPicture) {
  const LocalScreen s = BusyGrid();
  CallerScreen c;
  c.Feed("\x1b[0;1;33;45m\x1b[5;5Hsomething else entirely");
  c.Feed(RenderScreenAnsi(s));
  ExpectShows(c, s);
  // What the caller types next comes in the writer's colour.
  c.Feed("Z");
  EXPECT_EQ(c.Fg(7, 33), 0);
  EXPECT_EQ(c.Bg(7, 33), 7);
}

TEST(ScreenAnsi, OneRowPutBackOverAWarning) {
  const LocalScreen s = BusyGrid();
  CallerScreen c;
  c.Feed(RenderScreenAnsi(s));
  c.Feed("\x1b[25;1H\x1b[0;1;37;41m*** a warning over the bottom row ***\x1b[12;5H");
  c.Feed(RenderRowAnsi(s, 25));
  ExpectShows(c, s);
}

TEST(ScreenAnsi, ControlGlyphsGoAsBlanksNotAsControls) {
  LocalScreen s;
  WriteText(s, std::string("A\0B\x1b"
                           "C\rD",
                           7));
  const std::string bytes = RenderScreenAnsi(s);
  EXPECT_EQ(bytes.find('\r'), std::string::npos);
  EXPECT_EQ(bytes.find('\0'), std::string::npos);
  CallerScreen c;
  c.Feed(bytes);
  EXPECT_EQ(c.RowText(1), "A B C D");
}

TEST(ScreenAnsi, SgrOfPcAttributes) {
  EXPECT_EQ(CallerSgr(0x1e), "\x1b[0;1;33;44m");
  EXPECT_EQ(CallerSgr(0x07), "\x1b[0;37;40m");
  EXPECT_EQ(CallerSgr(MakeAttr(4 + 16, 7)), "\x1b[0;5;31;47m");
}

}  // namespace
}  // namespace mp
