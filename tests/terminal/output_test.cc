// The output primitives' exact bytes on the caller's line and their effect on the local screen.
#include "terminal/output.h"

#include <gtest/gtest.h>

#include "common/run_error.h"
#include "support/fake_line.h"

namespace mp {
namespace {

// Runs the output calls against a fake terminal and compares two results: the bytes queued for the
// caller and the cells, attribute and cursor of the local grid. Table cases get a new terminal
// each, so no colour or cursor position leaks into the next one. Where set-up output would get in
// the way, ClearSent drops it before the call under test. The last test uses a bare Terminal to
// show that local drawing does not depend on a line.
struct ColorCase {
  int fg, bg;
  std::string bytes;
};

TEST(SetColor, SendsResetThenBlinkBoldForegroundBackground) {
  // The foreground splits into 16 for blink, 8 for bold and a base colour of 0 to 7: 31 is 16 + 8
  // + 7. PC and ANSI numbering swap red and blue, so PC colour 4 goes out as 31 and PC colour 1 as
  // 34.
  const ColorCase cases[] = {
      {31, 7, "\x1b[0m\x1b[5m\x1b[1m\x1b[37m\x1b[47m"},
      {8, 0, "\x1b[0m\x1b[1m\x1b[30m\x1b[40m"},
      {14, 1, "\x1b[0m\x1b[1m\x1b[33m\x1b[44m"},
      {4, 0, "\x1b[0m\x1b[31m\x1b[40m"},
      {20, 0, "\x1b[0m\x1b[5m\x1b[31m\x1b[40m"},
      {7, 8, "\x1b[0m\x1b[37m"},  // a background of 8 or more sends no background code
      {1, 3, "\x1b[0m\x1b[34m\x1b[46m"},
  };
  for (const auto& c : cases) {
    test::FakeTerminal f;
    SetColor(f.term, c.fg, c.bg);
    EXPECT_EQ(f.Sent(), c.bytes) << c.fg << " on " << c.bg;
  }
}

TEST(SetColor, LocalAttributeCarriesBlinkAndBright) {
  test::FakeTerminal f;
  SetColor(f.term, 20, 6);
  // 20 is 16 + 4: blink moves to bit 7, giving 0x80 | 0x60 | 4 = 0xe4. The next call must drop
  // that bit again.
  EXPECT_EQ(LocalGrid(f.term).attr, 0x80 | (6 << 4) | 4);
  SetColor(f.term, 14, 1);
  EXPECT_EQ(LocalGrid(f.term).attr, (1 << 4) | 14);
}

TEST(PrintBoth, OnlyASemicolonKeepsTheCursorOnTheLine) {
  struct Case {
    std::string text, terminator, bytes;
    int row, col;
  };
  // The terminator has to equal ";" exactly; ";;" and " ;" end the line just as an empty one does.
  const Case cases[] = {
      {"ABC", ";", "ABC", 1, 4},      {"ABC", "", "ABC\r\n", 2, 1}, {"ABC", ";;", "ABC\r\n", 2, 1},
      {"ABC", " ;", "ABC\r\n", 2, 1}, {"", "", "\r\n", 2, 1},
  };
  for (const auto& c : cases) {
    test::FakeTerminal f;
    PrintBoth(f.term, c.text, c.terminator);
    EXPECT_EQ(f.Sent(), c.bytes);
    EXPECT_EQ(LocalGrid(f.term).row, c.row);
    EXPECT_EQ(LocalGrid(f.term).col, c.col);
  }
}

TEST(PrintBoth, ControlBytesReachTheCallerUnchanged) {
  test::FakeTerminal f;
  // The explicit length keeps the NUL and what follows it; a plain C string would end after "A".
  PrintBoth(f.term, std::string("A\0B\a", 4), ";");
  EXPECT_EQ(f.Sent(), std::string("A\0B\a", 4));
}

TEST(MoveCursor, SendsPlainDecimalPosition) {
  test::FakeTerminal f;
  MoveCursor(f.term, 23, 1);
  MoveCursor(f.term, 5, 10);
  EXPECT_EQ(f.Sent(), "\x1b[23;1H\x1b[5;10H");
  EXPECT_EQ(LocalGrid(f.term).row, 5);
  EXPECT_EQ(LocalGrid(f.term).col, 10);
}

TEST(MoveCursor, OffTheScreenIsAFailureWithCodeFive) {
  for (auto [r, c] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-2, 5}}) {
    test::FakeTerminal f;
    try {
      MoveCursor(f.term, r, c);
      ADD_FAILURE() << r << "," << c << " was accepted";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, 5);
    }
  }
}

TEST(ClearScreen, ClearsBothAndHomesTheLocalCursor) {
  test::FakeTerminal f;
  // Ending the line leaves the cursor on row 2, so the row 1 check below can only pass if the
  // clear homes it. The caller is sent no separate home code.
  PrintBoth(f.term, "XYZ", "");
  f.ClearSent();
  ClearScreen(f.term);
  EXPECT_EQ(f.Sent(), "\x1b[2J");
  EXPECT_EQ(LocalGrid(f.term).row, 1);
  EXPECT_EQ(LocalGrid(f.term).col, 1);
  EXPECT_EQ(LocalGrid(f.term).At(1, 1).ch, ' ');
}

TEST(ClearMessageRows, ErasesRowsTwoAndThreeAndRedrawsTheRightBar) {
  test::FakeTerminal f;
  MoveCursor(f.term, 2, 1);
  // 79 characters leave the cursor in column 80, short of wrapping to the next row.
  PrintBoth(f.term, std::string(79, 'x'), ";");
  MoveCursor(f.term, 3, 1);
  PrintBoth(f.term, std::string(79, 'y'), ";");
  f.ClearSent();
  ClearMessageRows(f.term);
  const std::string color = "\x1b[0m\x1b[37m\x1b[40m";
  // The colour goes out once for both rows, and each erase runs from column 3, which also wipes
  // the old bar and makes the redraw at column 79 necessary.
  EXPECT_EQ(f.Sent(), color + "\x1b[2;3H\x1b[0K\x1b[2;79H\xb3" + "\x1b[3;3H\x1b[0K\x1b[3;79H\xb3");
  for (int row : {2, 3}) {
    EXPECT_EQ(LocalGrid(f.term).At(row, 1).ch, row == 2 ? 'x' : 'y');
    EXPECT_EQ(LocalGrid(f.term).At(row, 2).ch, row == 2 ? 'x' : 'y');
    for (int col = 3; col <= 78; ++col)
      EXPECT_EQ(LocalGrid(f.term).At(row, col).ch, ' ') << row << "," << col;
    EXPECT_EQ(LocalGrid(f.term).At(row, 79).ch, 0xb3);
  }
  EXPECT_EQ(LocalGrid(f.term).row, 3);
  EXPECT_EQ(LocalGrid(f.term).col, 80);
}

TEST(Primitives, NoPortPutsNothingOnTheLineButDrawsLocally) {
  Terminal t;  // port 0: the no-line backend
  FixedClock clock;
  SetClock(t, clock);
  SetColor(t, 14, 1);
  MoveCursor(t, 5, 10);
  PrintBoth(t, "HELLO", ";");
  EXPECT_EQ(Parts(t).port.Collected(), "");
  EXPECT_EQ(RowText(LocalGrid(t), 5).substr(9, 5), "HELLO");
}

}  // namespace
}  // namespace mp
