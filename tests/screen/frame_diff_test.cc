// The frame diff: what the sysop's terminal is sent to show the grid.
#include "screen/frame_diff.h"

#include <gtest/gtest.h>

#include "screen/ansi_interpreter.h"

namespace mp {
namespace {

// Compares what RenderFrameDiff sends, byte for byte, with the sequence expected. Its first
// argument is the frame already shown, null when there is none, and its second the frame wanted.
// Each expected string ends with a move to the wanted frame's cursor, even when no cell differs.
TEST(FrameDiff, FromNothingDrawsEveryCellRowByRow) {
  LocalScreen s;
  ClearLocal(s);
  std::string expected;
  for (int r = 1; r <= 25; ++r) {
    expected += "\x1b[" + std::to_string(r) + ";1H";
    if (r == 1) expected += "\x1b[0;37;40m";
    expected += std::string(80, ' ');
  }
  expected += "\x1b[1;1H";
  EXPECT_EQ(RenderFrameDiff(nullptr, s), expected);
}

TEST(FrameDiff, UnchangedFrameOnlyPlacesTheCursor) {
  LocalScreen s;
  WriteAnsi(s, "\x1b[44mboard\x1b[7;12H");
  const LocalScreen before = s;
  EXPECT_EQ(RenderFrameDiff(&before, s), "\x1b[7;12H");
}

TEST(FrameDiff, OneChangedCellIsOneMoveAndItsGlyphInPcColours) {
  struct Case {
    Attr attr;
    const char* sgr;
  };
  // Low four bits are the foreground, bits 4 to 6 the background, bit 7 blink. PC numbering swaps
  // red and blue against ANSI: 0x1e is 14 on 1, hence 93 and 44.
  const Case cases[] = {
      {0x07, "\x1b[0;37;40m"}, {0x1e, "\x1b[0;93;44m"}, {0x84, "\x1b[0;5;31;40m"},
      {0x4f, "\x1b[0;97;41m"}, {0x30, "\x1b[0;30;46m"}, {0x62, "\x1b[0;32;43m"},
      {0x59, "\x1b[0;94;45m"},
  };
  for (const Case& c : cases) {
    LocalScreen last;
    LocalScreen now = last;
    now.At(3, 10) = Cell{'A', c.attr};
    EXPECT_EQ(RenderFrameDiff(&last, now), std::string("\x1b[3;10H") + c.sgr + "A\x1b[1;1H")
        << int(c.attr);
  }
}

TEST(FrameDiff, NeighboursShareAMoveAndAColour) {
  LocalScreen last;
  LocalScreen now = last;
  now.At(2, 5) = Cell{'X', 0x07};
  now.At(2, 6) = Cell{0xb3, 0x07};
  // Column 80 and the next row's column 1 are not neighbours, so N needs its own move, but no new
  // colour.
  now.At(2, 80) = Cell{'E', 0x07};
  now.At(3, 1) = Cell{'N', 0x07};
  now.row = 4;
  EXPECT_EQ(RenderFrameDiff(&last, now),
            "\x1b[2;5H\x1b[0;37;40mX\xe2\x94\x82\x1b[2;80HE\x1b[3;1HN\x1b[4;1H");
}

}  // namespace
}  // namespace mp
