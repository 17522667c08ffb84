// The console ANSI driver as data: bytes pushed (some sequences split across writes), then the
// cursor, the driver's attribute and the cells expected.
#include <gtest/gtest.h>

#include <vector>

#include "screen/ansi_interpreter.h"

namespace mp {
namespace {

using namespace std::literals;

// One expected screen cell, addressed as the cursor is, from row 1 and column 1 up to row 25 and
// column 80.
struct CellIs {
  int row, col;
  char ch;
  // An int rather than an attribute byte, so that -1 lies outside 0x00 to 0xff and cannot be
  // mistaken for a real colour.
  int attr = -1;  // -1: not checked
};

// One row of the table. The defaulted members come last, so a row that only moves the cursor can
// end after its position; it still demands attribute 0x07 and no bell.
struct Case {
  const char* name;
  // Each element is one WriteAnsi call. A piece holding a NUL needs the sv suffix, since a view
  // built from a plain literal would end at the NUL.
  std::vector<std::string_view> pushes;
  int row, col;
  Attr attr = 0x07;
  std::vector<CellIs> cells = {};
  int bells = 0;
};

// Attributes hold the background in the high nibble and the foreground in the low one, with red
// and blue swapped against SGR numbering: 1;33;44 gives bold 8 plus yellow 6, over blue 1, hence
// 0x1e. Blink sets 0x80, so 0;5;31 gives 0x84.
const Case kCases[] = {
    {"position", {"\x1b[5;10H"}, 5, 10},
    {"position split in the digits", {"\x1b[1", "2;3H"}, 12, 3},
    {"position split after ESC", {"\x1b", "[2;2f"}, 2, 2},
    {"row only", {"\x1b[7H"}, 7, 1},
    {"home", {"\x1b[9;9H\x1b[H"}, 1, 1},
    {"empty row", {"\x1b[;5H"}, 1, 5},
    {"position clamped", {"\x1b[99;200H"}, 25, 80},
    {"zeros are ones", {"\x1b[4;4H\x1b[0;0H"}, 1, 1},
    {"huge value clamped", {"\x1b[99999999999;5H"}, 25, 5},
    {"up and back", {"\x1b[10;10H\x1b[3A\x1b[2D"}, 7, 8},
    {"down by default one", {"\x1b[10;10H\x1b[B"}, 11, 10},
    {"back to column 1", {"\x1b[3;40H\x1b[255D"}, 3, 1},
    {"forward clamped", {"\x1b[3;40H\x1b[50C"}, 3, 80},
    {"up clamped", {"\x1b[3;40H\x1b[99A"}, 1, 40},
    {"save and restore", {"\x1b[4;6H\x1b[s\x1b[20;20H\x1b[u"}, 4, 6},
    {"bright yellow on blue", {"\x1b[1;33;44mX"}, 1, 2, 0x1e, {{1, 1, 'X', 0x1e}}},
    {"blink red", {"\x1b[0;5;31m"}, 1, 1, 0x84},
    {"reset by empty SGR", {"\x1b[1;33;44m\x1b[m"}, 1, 1, 0x07},
    {"reverse", {"\x1b[7m"}, 1, 1, 0x70},
    {"colours keep bold", {"\x1b[1m\x1b[37m\x1b[41m"}, 1, 1, 0x4f},
    {"SGR split", {"\x1b[3", "2;4", "6m"}, 1, 1, 0x32},
    {"unsupported SGR ignored", {"\x1b[32;4;22;39m"}, 1, 1, 0x02},
    {"the 16th parameter counts, the 17th is dropped",
     {"\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;32;31m"},
     1,
     1,
     0x0a},
    {"erase screen in the driver's colour, cursor home",
     {"\x1b[44m\x1b[5;5Habc\x1b[2J"},
     1,
     1,
     0x17,
     {{5, 5, ' ', 0x17}, {25, 80, ' ', 0x17}}},
    {"other erase-screen forms ignored", {"\x1b[5;5Habc\x1b[J\x1b[1J"}, 5, 8, 0x07, {{5, 5, 'a'}}},
    {"erase to end of row",
     {"\x1b[3;1HABCDEFGH\x1b[42m\x1b[3;4H\x1b[K"},
     3,
     4,
     0x27,
     {{3, 3, 'C', 0x07},
      {3, 4, ' ', 0x27},
      {3, 8, ' ', 0x27},
      {3, 80, ' ', 0x27},
      {4, 1, ' ', 0x07}}},
    {"erase to end of row, explicit 0, split",
     {"\x1b[3;1HABCD\x1b[3;2H\x1b[", "0K"},
     3,
     2,
     0x07,
     {{3, 1, 'A'}, {3, 2, ' '}, {3, 4, ' '}}},
    {"CR LF", {"\x1b[5;10HAB\r\n"}, 6, 1},
    {"LF keeps the column", {"\x1b[5;10H\n"}, 6, 10},
    {"BS does not erase", {"\x1b[5;10HAB\b"}, 5, 11, 0x07, {{5, 11, 'B'}}},
    {"BS stops at column 1", {"\b\b"}, 1, 1},
    {"TAB to the next stop", {"\x1b[1;3H\t"}, 1, 9},
    {"TAB from a stop", {"\x1b[1;9H\t"}, 1, 17},
    {"TAB from the last stop wraps", {"\x1b[1;78HQ\t"}, 2, 1, 0x07, {{1, 78, 'Q'}}},
    {"TAB writes blanks", {"\x1b[1;1HABCDEFGH\x1b[1;2H\t"}, 1, 9, 0x07, {{1, 1, 'A'}, {1, 5, ' '}}},
    {"BEL rings, writes nothing", {"\a\a"}, 1, 1, 0x07, {{1, 1, ' '}}, 2},
    {"wrap after column 80", {"\x1b[1;80HXY"}, 2, 2, 0x07, {{1, 80, 'X'}, {2, 1, 'Y'}}},
    {"scroll past the last cell",
     {"T\x1b[25;80HXY"},
     25,
     2,
     0x07,
     {{1, 1, ' '}, {24, 80, 'X'}, {25, 1, 'Y'}}},
    {"LF from row 24 does not scroll", {"\x1b[24;3HA\n"}, 25, 4, 0x07, {{24, 3, 'A'}}},
    {"LF on the last row scrolls", {"\x1b[25;5HZ\n"}, 25, 6, 0x07, {{24, 5, 'Z'}, {25, 5, ' '}}},
    {"control and high bytes are glyphs",
     {"\x01\xb3"sv, "\0\x1a"sv},
     1,
     5,
     0x07,
     {{1, 1, '\x01'}, {1, 2, '\xb3'}, {1, 3, '\0'}, {1, 4, '\x1a'}}},
    {"private and unknown sequences swallowed",
     {"\x1b[?7hA\x1b[6nB"},
     1,
     3,
     0x07,
     {{1, 1, 'A'}, {1, 2, 'B'}}},
    {"ESC without [ is dropped", {"\x1bX"}, 1, 2, 0x07, {{1, 1, 'X'}}},
    {"ESC inside a sequence starts a new one", {"\x1b[12\x1b[3;4H"}, 3, 4},
};

TEST(AnsiDriver, Sequences) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LocalScreen s;
    // All pieces go to the same screen, because a sequence cut short must be resumed by the next
    // call: "ESC[1" followed by "2;3H" has to end at row 12, column 3.
    for (std::string_view p : c.pushes) WriteAnsi(s, p);
    EXPECT_EQ(s.row, c.row);
    EXPECT_EQ(s.col, c.col);
    EXPECT_EQ(s.ansi.attr, c.attr);
    EXPECT_EQ(s.bells, c.bells);
    for (const CellIs& e : c.cells) {
      const Cell& got = s.At(e.row, e.col);
      // The cast matters where char is signed: '\xb3' would otherwise be negative and never equal
      // the stored 179.
      EXPECT_EQ(got.ch, static_cast<uint8_t>(e.ch)) << "at " << e.row << "," << e.col;
      if (e.attr >= 0) {
        EXPECT_EQ(got.attr, e.attr) << "at " << e.row << "," << e.col;
      }
    }
  }
}

// The driver and the screen writer share the cursor but each keeps its own colour.
TEST(AnsiDriver, LeavesTheScreenWriterColourAlone) {
  LocalScreen s;
  SetWriterColor(s, 14, 1);
  // Red 4 on white 7 makes 0x74 for the driver. The A also moves the cursor to column 2, where
  // WriteText then puts the B.
  WriteAnsi(s, "\x1b[0;31;47mA");
  WriteText(s, "B");
  EXPECT_EQ(s.At(1, 1), (Cell{'A', 0x74}));
  // Still the writer's 14 on 1, that is 0x1e; 0x74 here would mean the SGR had leaked into it.
  EXPECT_EQ(s.At(1, 2), (Cell{'B', 0x1e}));
}

}  // namespace
}  // namespace mp
