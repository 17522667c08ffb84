// The local grid rendered for the caller's terminal.
#include "screen/screen_ansi.h"

#include "screen/frame_diff.h"
#include "screen/pc_colors.h"

namespace mp {

namespace {

constexpr Cell kErased{' ', 0x07};  // what ESC[0m and an erase leave

// The byte that shows a cell's glyph on the caller's terminal: control bytes would steer that
// terminal instead (a NUL is not even drawn), so they go as blanks.
char CallerByte(uint8_t ch) { return ch < 32 ? ' ' : static_cast<char>(ch); }

// The cells of a row from column 1 up to its last one that an erase does not already leave.
void AppendRowCells(std::string& out, const LocalScreen& s, int row, int& shownAttr) {
  int last = kScreenCols;
  while (last >= 1 && s.At(row, last) == kErased) --last;
  for (int c = 1; c <= last; ++c) {
    const Cell& cell = s.At(row, c);
    if (cell.attr != shownAttr) {
      out += CallerSgr(cell.attr);
      shownAttr = cell.attr;
    }
    out += CallerByte(cell.ch);
  }
}

void AppendWriterState(std::string& out, const LocalScreen& s) {
  out += CallerSgr(s.attr);
  AppendMove(out, s.row, s.col);
}

}  // namespace

std::string CallerSgr(Attr attr) {
  std::string out = "\x1b[0;";
  if (attr & 0x80) out += "5;";
  if (attr & 0x08) out += "1;";
  out += std::to_string(30 + kPcAnsiColour[attr & 7]) + ';' +
         std::to_string(40 + kPcAnsiColour[(attr >> 4) & 7]) + 'm';
  return out;
}

std::string RenderScreenAnsi(const LocalScreen& s) {
  std::string out = "\x1b[0m\x1b[2J";
  int shownAttr = kErased.attr;
  for (int r = 1; r <= kScreenRows; ++r) {
    AppendMove(out, r, 1);
    AppendRowCells(out, s, r, shownAttr);
  }
  AppendWriterState(out, s);
  return out;
}

std::string RenderRowAnsi(const LocalScreen& s, int row) {
  std::string out;
  AppendMove(out, row, 1);
  out += "\x1b[0m\x1b[K";
  int shownAttr = kErased.attr;
  AppendRowCells(out, s, row, shownAttr);
  AppendWriterState(out, s);
  return out;
}

}  // namespace mp
