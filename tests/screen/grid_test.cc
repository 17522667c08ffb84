// The local grid and its screen writer: wrapping, scrolling, colours, bounds and screen images.
#include "screen/grid.h"

#include <gtest/gtest.h>

#include "common/run_error.h"

namespace mp {
namespace {

// Drives the writer functions and LoadImage on a fresh LocalScreen, then reads back its cells,
// cursor and bell count. The writer tests depend on state carried in the screen: MoveTo and
// SetWriterColor set the place and colour that the next WriteText or ClearLocal uses. The image
// tests build their files in memory with Image and Block, so header and block can disagree on
// purpose.
std::string Blanks(size_t n) { return std::string(n, ' '); }

TEST(ScreenWriter, WrapsAfterColumn80) {
  LocalScreen s;
  MoveTo(s, 1, 79);
  WriteText(s, "ABC");
  EXPECT_EQ(RowText(s, 1), Blanks(78) + "AB");
  EXPECT_EQ(RowText(s, 2), "C" + Blanks(79));
  EXPECT_EQ(s.row, 2);
  EXPECT_EQ(s.col, 2);
}

TEST(ScreenWriter, ScrollsWhenWritingPastTheLastCell) {
  LocalScreen s;
  WriteText(s, "TOP");
  MoveTo(s, 2, 1);
  WriteText(s, "SECOND");
  MoveTo(s, 25, 80);
  // X takes the last cell and Y needs a new row, so everything moves up one: TOP is lost, SECOND
  // becomes row 1 and X ends in row 24.
  WriteText(s, "XY");
  EXPECT_EQ(RowText(s, 1), "SECOND" + Blanks(74));
  EXPECT_EQ(RowText(s, 24), Blanks(79) + "X");
  EXPECT_EQ(RowText(s, 25), "Y" + Blanks(79));
  EXPECT_EQ(s.row, 25);
  EXPECT_EQ(s.col, 2);
}

TEST(ScreenWriter, NewLineGoesToColumn1AndScrollsOnlyOnTheLastRow) {
  LocalScreen s;
  MoveTo(s, 3, 10);
  NewLine(s);
  EXPECT_EQ(s.row, 4);
  EXPECT_EQ(s.col, 1);

  MoveTo(s, 25, 5);
  WriteText(s, "Q");
  NewLine(s);
  EXPECT_EQ(s.row, 25);
  EXPECT_EQ(s.col, 1);
  EXPECT_EQ(RowText(s, 24), Blanks(4) + "Q" + Blanks(75));
  EXPECT_EQ(RowText(s, 25), Blanks(80));
}

TEST(ScreenWriter, ColourNumbersBecomePcAttributes) {
  struct Case {
    int fg, bg;
    Attr attr;
  };
  // Foregrounds from 16 up mean blinking, which moves to bit 7: 20 is 16 + 4, giving 0x80 + 4 =
  // 0x84. The background fills bits 4 to 6, so 14 on 1 is 0x1e.
  const Case cases[] = {
      {7, 0, 0x07}, {0, 7, 0x70}, {14, 1, 0x1e}, {20, 0, 0x84}, {31, 7, 0xff}, {12, 0, 0x0c},
  };
  for (const Case& c : cases) {
    LocalScreen s;
    SetWriterColor(s, c.fg, c.bg);
    WriteText(s, "Z");
    EXPECT_EQ(s.At(1, 1), (Cell{'Z', c.attr})) << c.fg << " on " << c.bg;
  }
}

TEST(ScreenWriter, BellRingsAndEveryOtherByteIsAGlyph) {
  LocalScreen s;
  // The length is explicit because the NUL inside would end a plain literal. Of the eight bytes
  // the bell takes no cell, so seven glyphs leave the cursor in column 8.
  WriteText(s, std::string_view("a\a\0\x1b[H\r\n", 8));
  EXPECT_EQ(s.bells, 1);
  EXPECT_EQ(RowText(s, 1).substr(0, 7), std::string("a\0\x1b[H\r\n", 7));
  EXPECT_EQ(s.col, 8);
}

TEST(ScreenWriter, MoveOffTheScreenFailsWithCode5) {
  const int places[][2] = {{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, 5}, {32767, 32767}};
  for (const auto& p : places) {
    LocalScreen s;
    try {
      MoveTo(s, p[0], p[1]);
      ADD_FAILURE() << p[0] << "," << p[1] << " was accepted";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, 5);
    }
    // A refused move leaves both coordinates alone, even when only one was out of range.
    EXPECT_EQ(s.row, 1);
    EXPECT_EQ(s.col, 1);
  }
  LocalScreen s;
  MoveTo(s, 25, 80);
  EXPECT_EQ(s.row, 25);
  EXPECT_EQ(s.col, 80);
}

TEST(ScreenWriter, ClearBlanksInTheWriterColourAndHomes) {
  LocalScreen s;
  WriteText(s, "junk");
  MoveTo(s, 12, 40);
  SetWriterColor(s, 14, 1);
  ClearLocal(s);
  EXPECT_EQ(s.row, 1);
  EXPECT_EQ(s.col, 1);
  for (const Cell& c : s.cells) ASSERT_EQ(c, (Cell{' ', 0x1e}));
}

// A ".BSV" file: type byte, segment, offset and length (little-endian words), then the block.
std::string Image(int segment, int offset, std::string block, size_t recordedLength) {
  std::string img = "\xfd";
  // Low byte first: a length of 4000 is 0x0fa0 and goes out as a0 0f. With the type byte the
  // header is seven bytes.
  for (int w : {segment, offset, static_cast<int>(recordedLength)}) {
    img += static_cast<char>(w & 0xff);
    img += static_cast<char>(w >> 8);
  }
  return img + block;
}

// Even bytes are characters cycling A to Z, odd bytes the cell's index modulo 256 as its
// attribute, so a misplaced cell shows. Cell 80 is 'C' with attribute 80. An odd size ends on a
// character without its attribute.
std::string Block(size_t bytes) {
  std::string b(bytes, '\0');
  for (size_t i = 0; i < bytes; i += 2) {
    b[i] = static_cast<char>('A' + (i / 2) % 26);
    if (i + 1 < bytes) b[i + 1] = static_cast<char>((i / 2) % 256);
  }
  return b;
}

TEST(ScreenImage, FullBlockFillsTheScreenFromTheTopLeft) {
  LocalScreen s;
  MoveTo(s, 9, 9);
  LoadImage(s, Image(0xb800, 0, Block(4000), 4000), 1);
  EXPECT_EQ(s.At(1, 1), (Cell{'A', 0}));
  EXPECT_EQ(s.At(1, 2), (Cell{'B', 1}));
  EXPECT_EQ(s.At(2, 1), (Cell{'A' + 80 % 26, 80}));
  EXPECT_EQ(s.At(25, 80), (Cell{'A' + 1999 % 26, 1999 % 256}));
  EXPECT_EQ(s.row, 9);  // the cursor is not the image's
  EXPECT_EQ(s.col, 9);
}

TEST(ScreenImage, OnlyTheFirst4000BytesOfALongerBlockAreScreen) {
  LocalScreen s;
  std::string block = Block(4000) + "\xde\xad\xbe\xef";
  LoadImage(s, Image(0xb800, 0, block, 4004), 1);
  EXPECT_EQ(s.At(25, 80), (Cell{'A' + 1999 % 26, 1999 % 256}));
}

TEST(ScreenImage, ShortBlockFillsWhatItHas) {
  LocalScreen s;
  LoadImage(s, Image(0xb800, 0, "H\x1fI\x1f", 4), 1);
  EXPECT_EQ(RowText(s, 1), "HI" + Blanks(78));
  EXPECT_EQ(s.At(1, 2).attr, 0x1f);
  EXPECT_EQ(s.At(1, 3), Cell{});
}

TEST(ScreenImage, TruncatedFileFailsWithCode62AndLeavesTheScreen) {
  // A block one byte short of its recorded length, a header cut to six of its seven bytes, and an
  // empty file.
  const std::string files[] = {
      Image(0xb800, 0, Block(3999), 4000),
      Image(0xb800, 0, "", 4000).substr(0, 6),
      "",
  };
  for (const std::string& f : files) {
    LocalScreen s;
    // The text must survive, so the length has to be checked before the first cell is changed.
    WriteText(s, "KEEP");
    try {
      LoadImage(s, f, 1);
      ADD_FAILURE() << "a " << f.size() << "-byte file was accepted";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, 62);
    }
    EXPECT_EQ(RowText(s, 1), "KEEP" + Blanks(76));
  }
}

TEST(ScreenImage, ColourUsesTheRecordedOffsetMonochromeIgnoresIt) {
  const std::string img = Image(0xb800, 160, "R\x07", 2);  // 160 bytes: one row down
  LocalScreen colour;
  // The last argument decides whether the offset counts: with 3, 160 bytes at two per cell skip 80
  // cells; with 0 the block starts at the top left.
  LoadImage(colour, img, 3);
  EXPECT_EQ(colour.At(2, 1).ch, 'R');
  EXPECT_EQ(colour.At(1, 1).ch, ' ');

  LocalScreen mono;
  LoadImage(mono, img, 0);
  EXPECT_EQ(mono.At(1, 1).ch, 'R');
  EXPECT_EQ(mono.At(2, 1).ch, ' ');
}

}  // namespace
}  // namespace mp
