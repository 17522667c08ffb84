// The sysop's view of the grid: frame diffs, PC colours as SGR, CP437 as UTF-8, and the presenter
// writing to a terminal descriptor.
#include "terminal/port/console_presenter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

namespace mp {
namespace {

// Checks the sysop's picture at three levels: the escape text RenderFrameDiff builds from two
// grids, the CP437 to UTF-8 table behind its glyphs, and ConsolePresenter writing frames to a
// descriptor. A pipe takes the terminal's place, so a test can read back exactly what one Present
// or Detach wrote. Presenter tests attach first, and drain between calls to keep frames apart. The
// first frame's expected text comes from RenderFrameDiff itself, whose output the earlier tests
// pin down.
TEST(FrameDiff, FromNothingDrawsEveryCellRowByRow) {
  LocalScreen s;
  ClearLocal(s);
  std::string expected;
  for (int r = 1; r <= 25; ++r) {
    expected += "\x1b[" + std::to_string(r) + ";1H";
    // All cells share attribute 0x07, so the colour is sent once, while every row gets its own
    // move.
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
  // The high nibble is background plus blink in bit 7, the low one the foreground. 0x1e is
  // background 1 (44) and foreground 14, a bright colour sent as 93 rather than as bold; 0x84
  // gives 5 for blink and 31 for red.
  const Case cases[] = {
      {0x07, "\x1b[0;37;40m"},   {0x1e, "\x1b[0;93;44m"},   {0x84, "\x1b[0;5;31;40m"},
      {0x4f, "\x1b[0;97;41m"},   {0x30, "\x1b[0;30;46m"},   {0x62, "\x1b[0;32;43m"},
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
  // Column 80 and column 1 of the next row are consecutive cells, yet the new row still needs its
  // own move. The colour carries over across all the gaps.
  now.At(2, 80) = Cell{'E', 0x07};
  now.At(3, 1) = Cell{'N', 0x07};
  now.row = 4;
  EXPECT_EQ(RenderFrameDiff(&last, now),
            "\x1b[2;5H\x1b[0;37;40mX\xe2\x94\x82\x1b[2;80HE\x1b[3;1HN\x1b[4;1H");
}

TEST(Cp437, KnownGlyphs) {
  // Control codes must come out as pictures: a raw 0x1b would start an escape sequence on the
  // sysop's terminal.
  const std::pair<uint8_t, std::string_view> known[] = {
      {0x00, " "}, {0x01, "☺"}, {0x07, "•"}, {0x1b, "←"}, {0x20, " "}, {0x41, "A"},
      {0x7e, "~"}, {0x7f, "⌂"}, {0x80, "Ç"}, {0x9e, "₧"}, {0xb0, "░"}, {0xb3, "│"},
      {0xc4, "─"}, {0xc9, "╔"}, {0xdb, "█"}, {0xdf, "▀"}, {0xe1, "ß"}, {0xe6, "µ"},
      {0xf9, "∙"}, {0xfa, "·"}, {0xfd, "²"}, {0xfe, "■"}, {0xff, "\u00a0"},
  };
  for (const auto& [byte, utf8] : known) EXPECT_EQ(Cp437ToUtf8(byte), utf8) << int(byte);
}

// Decodes one UTF-8 character; -1 when the text is not exactly one well-formed character.
long DecodeOne(std::string_view u) {
  if (u.empty()) return -1;
  const auto b0 = static_cast<uint8_t>(u[0]);
  // The lead byte gives the length: 110xxxxx is 2, 1110xxxx is 3. Stray continuation bytes and
  // four-byte leads yield 0 and are rejected.
  const size_t n = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : 0;
  if (n == 0 || u.size() != n) return -1;
  // For 0xb3 the bytes are e2 94 82: 2, then 2 << 6 | 0x14 = 0x94, then 0x94 << 6 | 2 = 0x2502.
  long cp = n == 1 ? b0 : b0 & (n == 2 ? 0x1f : 0x0f);
  for (size_t i = 1; i < n; ++i) {
    const auto b = static_cast<uint8_t>(u[i]);
    if ((b >> 6) != 2) return -1;
    cp = (cp << 6) | (b & 0x3f);
  }
  // Rejects overlong forms: c1 81 would decode to 0x41, which fits in one byte.
  const long least = n == 1 ? 0 : n == 2 ? 0x80 : 0x800;
  return cp < least ? -1 : cp;
}

TEST(Cp437, AllBytesRoundTripThroughDistinctCharacters) {
  std::map<long, int> back;
  for (int b = 0; b < 256; ++b) {
    const long cp = DecodeOne(Cp437ToUtf8(static_cast<uint8_t>(b)));
    // The bound also catches the -1 of a malformed entry.
    ASSERT_GE(cp, 0x20) << "byte " << b << " is no printable character";
    if (b == 0) continue;  // NUL shows as the blank, the one duplicate
    ASSERT_TRUE(back.emplace(cp, b).second) << "bytes " << back[cp] << " and " << b;
  }
  for (const auto& [cp, b] : back) {
    if (b >= 0x20 && b < 0x7f) {
      EXPECT_EQ(cp, b) << "ASCII stays ASCII";
    }
  }
  EXPECT_EQ(back.size(), 255u);
  EXPECT_EQ(back[0x20], 0x20);
}

struct Pipe {
  Pipe() {
    EXPECT_EQ(pipe(fds), 0);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);  // an empty pipe reads as nothing instead of hanging
  }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  std::string Drain() {
    std::string got;
    char buf[65536];
    for (;;) {
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
      // A short read means the pipe is empty; after a full buffer the loop reads again and stops
      // when the non-blocking read fails.
      if (n < static_cast<ssize_t>(sizeof buf)) break;
    }
    return got;
  }
  int fds[2] = {-1, -1};
};

TEST(Presenter, ClearsFirstThenSendsDiffsRingsBellsAndDetachesBelowThePicture) {
  Pipe p;
  ConsolePresenter presenter;
  presenter.Attach(p.fds[1]);
  LocalScreen s;
  ClearLocal(s);
  s.bells = 2;
  presenter.Present(s);
  const std::string first = p.Drain();
  EXPECT_EQ(first, "\x1b[0m\x1b[2J" + RenderFrameDiff(nullptr, s) + "\a\a");
  // Present resets the count in the caller's screen, which is why the next frame carries no bells.
  EXPECT_EQ(s.bells, 0);

  presenter.Present(s);
  EXPECT_EQ(p.Drain(), "\x1b[1;1H");

  WriteText(s, "Q");
  presenter.Present(s);
  // Each frame states its colour afresh, even when the previous one ended in the same colour.
  EXPECT_EQ(p.Drain(), "\x1b[1;1H\x1b[0;37;40mQ\x1b[1;2H");

  presenter.Detach();  // the shell goes on below the last line written, which stays in view
  EXPECT_EQ(p.Drain(), "\x1b[0m\x1b[2;1H");
  EXPECT_TRUE(presenter.Headless());
}

TEST(Presenter, DetachingFromTheLastRowMovesOneLineDown) {
  Pipe p;
  ConsolePresenter presenter;
  presenter.Attach(p.fds[1]);
  LocalScreen s;
  MoveTo(s, 25, 10);
  presenter.Present(s);
  p.Drain();
  presenter.Detach();
  // There is no row 26 to move to, so a line feed on row 25 scrolls the picture up instead.
  EXPECT_EQ(p.Drain(), "\x1b[0m\x1b[25;1H\r\n");
}

TEST(Presenter, AStalledTerminalCostsAFrameNotTheVisit) {
  Pipe p;
  fcntl(p.fds[1], F_SETFL, O_NONBLOCK);  // as the door opens the sysop's terminal
  std::string fill(65536, 'x');
  // Fills the pipe until a write fails. This relies on the O_NONBLOCK set above; a blocking
  // descriptor would hang here.
  while (write(p.fds[1], fill.data(), fill.size()) > 0) {
  }
  ConsolePresenter presenter;
  presenter.Attach(p.fds[1]);
  LocalScreen s;
  ClearLocal(s);
  presenter.Present(s);  // nobody reads: gives up on this frame after a short wait
  EXPECT_FALSE(presenter.Headless());
  // Empties out the filler, so the next Drain holds only the redraw.
  while (!p.Drain().empty()) {
  }
  WriteText(s, "Z");
  presenter.Present(s);  // what the terminal shows is unknown, so the frame is drawn whole
  std::string redraw = p.Drain();
  // rfind with position 0 tests for a prefix: the clear must come first.
  EXPECT_EQ(redraw.rfind("\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_NE(redraw.find('Z'), std::string::npos);
}

TEST(Presenter, HeadlessWritesNothingButForgetsTheBells) {
  ConsolePresenter presenter;
  presenter.Attach(-1);
  LocalScreen s;
  s.bells = 5;
  presenter.Present(s);
  EXPECT_TRUE(presenter.Headless());
  EXPECT_EQ(s.bells, 0);
}

}  // namespace
}  // namespace mp
