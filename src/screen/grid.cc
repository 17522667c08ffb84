// The local screen's grid and its screen writer, the in-memory stand-in for the PC's text screen.
#include "screen/grid.h"

#include <algorithm>
#include <cstring>

#include "common/run_error.h"

namespace mp {

namespace {

constexpr size_t kImageHeader = 7;
constexpr size_t kScreenBytes = kScreenRows * kScreenCols * 2;

int Word(std::string_view image, size_t at) {
  return static_cast<uint8_t>(image[at]) | (static_cast<uint8_t>(image[at + 1]) << 8);
}

// The moves the grid and the cursor alone make alike (each with its own LineFeed).
template <class Screen>
void NewLineOn(Screen& s) {
  s.col = 1;
  LineFeed(s, s.attr);
}

template <class Screen>
void MoveOn(Screen& s, int row, int col) {
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols) Fail(kErrBadArgument);
  s.row = row;
  s.col = col;
}

}  // namespace

void ScrollUp(LocalScreen& s, Attr fill) {
  std::copy(s.cells.begin() + kScreenCols, s.cells.end(), s.cells.begin());
  std::fill(s.cells.end() - kScreenCols, s.cells.end(), Cell{' ', fill});
}

void LineFeed(LocalScreen& s, Attr fill) {
  if (s.row < kScreenRows) {
    ++s.row;
  } else {
    ScrollUp(s, fill);
  }
}

void PutGlyph(LocalScreen& s, uint8_t ch, Attr attr) {
  s.At(s.row, s.col) = Cell{ch, attr};
  if (++s.col > kScreenCols) {
    s.col = 1;
    LineFeed(s, attr);
  }
}

void PutGlyphs(LocalScreen& s, std::string_view text, Attr attr) {
  while (!text.empty()) {
    const size_t n = std::min(text.size(), static_cast<size_t>(kScreenCols - s.col + 1));
    Cell* cell = &s.At(s.row, s.col);
    for (size_t i = 0; i < n; ++i) cell[i] = Cell{static_cast<uint8_t>(text[i]), attr};
    text.remove_prefix(n);
    s.col += static_cast<int>(n);
    if (s.col > kScreenCols) {
      s.col = 1;
      LineFeed(s, attr);
    }
  }
}

void SetWriterColor(LocalScreen& s, int fg, int bg) { s.attr = MakeAttr(fg, bg); }

void WriteText(LocalScreen& s, std::string_view text) {
  while (!text.empty()) {
    const size_t bell = text.find('\a');
    PutGlyphs(s, text.substr(0, bell), s.attr);
    if (bell == std::string_view::npos) break;
    ++s.bells;
    text.remove_prefix(bell + 1);
  }
}

void NewLine(LocalScreen& s) { NewLineOn(s); }

void MoveTo(LocalScreen& s, int row, int col) { MoveOn(s, row, col); }

void ClearLocal(LocalScreen& s) {
  s.cells.fill(Cell{' ', s.attr});
  s.row = 1;
  s.col = 1;
}

// The block is copied byte for byte into the screen memory at its offset, as the PC's block load
// does, so an odd offset shifts characters into attributes just as it would there; what falls
// beyond the 4000 screen bytes is not screen and is dropped.
void LoadImage(LocalScreen& s, std::string_view image, int videoKind) {
  if (image.size() < kImageHeader) Fail(kErrReadPastEnd);
  const size_t offset = videoKind != 0 ? Word(image, 3) : 0;
  const size_t length = Word(image, 5);
  if (image.size() - kImageHeader < length) Fail(kErrReadPastEnd);
  if (offset >= kScreenBytes) return;

  std::array<uint8_t, kScreenBytes> memory;
  for (size_t i = 0; i < s.cells.size(); ++i) {
    memory[2 * i] = s.cells[i].ch;
    memory[2 * i + 1] = s.cells[i].attr;
  }
  const size_t n = std::min(length, kScreenBytes - offset);
  std::memcpy(memory.data() + offset, image.data() + kImageHeader, n);
  for (size_t i = 0; i < s.cells.size(); ++i) s.cells[i] = Cell{memory[2 * i], memory[2 * i + 1]};
}

namespace {

// The cursor moves on by `glyphs` cells, a row at a time, and stays on the last row.
void Advance(ScreenCursor& s, size_t glyphs) {
  const size_t at = static_cast<size_t>(s.col - 1) + glyphs;
  s.col = static_cast<int>(at % kScreenCols) + 1;
  s.row = static_cast<int>(
      std::min<size_t>(kScreenRows, static_cast<size_t>(s.row) + at / kScreenCols));
}

}  // namespace

void LineFeed(ScreenCursor& s, Attr) {
  if (s.row < kScreenRows) ++s.row;
}

void PutGlyph(ScreenCursor& s, uint8_t, Attr attr) {
  if (++s.col > kScreenCols) {
    s.col = 1;
    LineFeed(s, attr);
  }
}

void PutGlyphs(ScreenCursor& s, std::string_view text, Attr) { Advance(s, text.size()); }

void WriteText(ScreenCursor& s, std::string_view text) {
  size_t glyphs = text.size();
  if (text.find('\a') != std::string_view::npos)  // a bell takes no cell
    glyphs -= static_cast<size_t>(std::count(text.begin(), text.end(), '\a'));
  Advance(s, glyphs);
}

void NewLine(ScreenCursor& s) { NewLineOn(s); }

void MoveTo(ScreenCursor& s, int row, int col) { MoveOn(s, row, col); }

void ClearLocal(ScreenCursor& s) {
  s.row = 1;
  s.col = 1;
}

std::string RowText(const LocalScreen& s, int row) {
  std::string text(kScreenCols, ' ');
  for (int c = 1; c <= kScreenCols; ++c) text[c - 1] = static_cast<char>(s.At(row, c).ch);
  return text;
}

}  // namespace mp
