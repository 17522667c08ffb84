// Frame diffs of the local grid for the sysop's terminal.
#include "screen/frame_diff.h"

#include <charconv>

#include "screen/cp437.h"
#include "screen/pc_colors.h"

namespace mp {

namespace {

// Bright foregrounds as 90-97, which every ANSI terminal shows bright, not merely bold.
void AppendSgr(std::string& out, Attr attr) {
  out += "\x1b[0;";
  if (attr & 0x80) out += "5;";
  const int fg = kPcAnsiColour[attr & 7] + ((attr & 8) ? 90 : 30);
  const int bg = kPcAnsiColour[(attr >> 4) & 7] + 40;
  out += std::to_string(fg) + ';' + std::to_string(bg) + 'm';
}

}  // namespace

void AppendMove(std::string& out, int row, int col) {
  // ESC [, up to 11 characters of row, ";", up to 11 of column, "H".
  char move[32] = {'\x1b', '['};
  char* end = std::to_chars(move + 2, move + 13, row).ptr;
  *end++ = ';';
  end = std::to_chars(end, move + 25, col).ptr;
  *end++ = 'H';
  out.append(move, static_cast<size_t>(end - move));
}

std::string RenderFrameDiff(const LocalScreen* last, const LocalScreen& now) {
  std::string out;
  int atRow = 0, atCol = 0;  // where the terminal's cursor stands; 0 = not known
  int shownAttr = -1;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      const Cell& cell = now.At(r, c);
      if (last != nullptr && last->At(r, c) == cell) continue;
      if (r != atRow || c != atCol) AppendMove(out, r, c);
      if (cell.attr != shownAttr) {
        AppendSgr(out, cell.attr);
        shownAttr = cell.attr;
      }
      out += Cp437ToUtf8(cell.ch);
      atRow = r;
      atCol = c + 1;  // past column 80 terminals differ, so the next cell always moves
    }
  }
  AppendMove(out, now.row, now.col);
  return out;
}

}  // namespace mp
