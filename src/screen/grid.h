// The sysop's local screen as a pure model: an 80 x 25 grid of CP437 cells with a cursor. Two
// writers reach it, as on a PC: the screen writer here (plain characters in the current colour, no
// escape sequences) and the console ANSI interpreter (ansi_interpreter.h, with an attribute of its
// own). What the sysop's terminal shows is drawn from this grid (frame_diff.h), never separately.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mp {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

// A PC text attribute: bits 0-3 foreground, 4-6 background, 7 blink.
using Attr = uint8_t;
constexpr Attr MakeAttr(int fg, int bg) {
  return static_cast<Attr>((fg > 15 ? 0x80 : 0) | ((bg & 7) << 4) | (fg & 15));
}

struct Cell {
  uint8_t ch = ' ';
  Attr attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// State the console ANSI interpreter keeps in the grid: its attribute and a partly received escape
// sequence.
struct AnsiDriver {
  Attr attr = 0x07;
  int state = 0;                 // 0 text, 1 after ESC, 2 in CSI parameters
  std::array<int, 16> params{};  // capped: a far end cannot make the parser grow
  int paramCount = 0;
  int savedRow = 1, savedCol = 1;
};

struct LocalScreen {
  std::array<Cell, kScreenRows * kScreenCols> cells{};
  int row = 1, col = 1;  // cursor, counted from 1
  Attr attr = 0x07;      // the screen writer's current colour
  AnsiDriver ansi;
  int bells = 0;  // BEL characters written since the presenter last looked

  Cell& At(int r, int c) { return cells[(r - 1) * kScreenCols + (c - 1)]; }
  const Cell& At(int r, int c) const { return cells[(r - 1) * kScreenCols + (c - 1)]; }
};

// The cursor's side of the screen: where the two writers leave the cursor and what they keep to
// know it (the writer's colour, the ANSI driver's state), without the cells. It follows a grid's
// cursor exactly when given the same writes (lazy_screen.h keeps one beside a grid that is brought
// up to date only when looked at).
struct ScreenCursor {
  int row = 1, col = 1;
  Attr attr = 0x07;
  AnsiDriver ansi;
};

// The screen writer's colour from SetColor numbers: foreground 0-31 (16 added blinks), background 0-7.
void SetWriterColor(LocalScreen& s, int fg, int bg);
// The screen writer: each byte at the cursor in the current colour, the cursor moving on, wrapping
// after column 80 and scrolling up past the last row. BEL (7) rings instead of being written; every
// other byte, NUL and control bytes included, is written as its CP437 glyph.
void WriteText(LocalScreen& s, std::string_view text);
// Ends the line: column 1 of the next row, scrolling on the last row.
void NewLine(LocalScreen& s);
// Moves the cursor; a place outside rows 1-25, columns 1-80 throws RunError(5).
void MoveTo(LocalScreen& s, int row, int col);
// Blanks the whole screen in the writer's current background and homes the cursor.
void ClearLocal(LocalScreen& s);

// Puts a screen image (".BSV" file content) on the grid from the top left. The header's segment
// and offset: B800h with a colour adapter (videoKind != 0) or always B000h/offset 0 on monochrome;
// the block's first 4000 bytes are the 80 x 25 cells, a shorter block fills what it has. A file
// shorter than its header or than the length it records throws RunError(62).
void LoadImage(LocalScreen& s, std::string_view image, int videoKind);

// The grid's text of one row (CP437 bytes), for tests and dumps.
std::string RowText(const LocalScreen& s, int row);

// Shared by both writers: a glyph at the cursor (the cursor moving on, wrapping and scrolling),
// the next row at the same column (scrolling on the last row, the new row blank in `fill`), and
// the scroll itself.
void PutGlyph(LocalScreen& s, uint8_t ch, Attr attr);
// PutGlyph for each byte of `text`, written a row's stretch at a time.
void PutGlyphs(LocalScreen& s, std::string_view text, Attr attr);
void LineFeed(LocalScreen& s, Attr fill);
void ScrollUp(LocalScreen& s, Attr fill);

// The same writes on the cursor alone.
void WriteText(ScreenCursor& s, std::string_view text);
void NewLine(ScreenCursor& s);
void MoveTo(ScreenCursor& s, int row, int col);
void ClearLocal(ScreenCursor& s);
void PutGlyph(ScreenCursor& s, uint8_t ch, Attr attr);
void PutGlyphs(ScreenCursor& s, std::string_view text, Attr attr);
void LineFeed(ScreenCursor& s, Attr fill);

}  // namespace mp
