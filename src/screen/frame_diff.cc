// Frame diffs of the local grid for the sysop's terminal.
#include "screen/frame_diff.h"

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
  out += "\x1b[" + std::to_string(row) + ';' + std::to_string(col) + 'H';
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
