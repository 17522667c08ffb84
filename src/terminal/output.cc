// The output primitives: each change goes to the local screen and, as bytes, to the caller.
#include "terminal/output.h"

#include <array>
#include <string>

#include "screen/frame_diff.h"
#include "screen/pc_colors.h"
#include "terminal/terminal_parts.h"

namespace mp {

namespace {

// The SGR code of a PC colour number 0-7: ESC [, the plane ('3' foreground, '4' background), the
// colour's ANSI digit, m. "\x1b[34m" is PC blue (1) in front.
struct Sgr {
  char bytes[5];
  std::string_view Text() const { return {bytes, sizeof bytes}; }
};

constexpr std::array<Sgr, 8> SgrTable(char plane) {
  std::array<Sgr, 8> table{};
  for (size_t pc = 0; pc < table.size(); ++pc)
    table[pc] = Sgr{{'\x1b', '[', plane, static_cast<char>('0' + kPcAnsiColour[pc]), 'm'}};
  return table;
}

constexpr std::array<Sgr, 8> kForeground = SgrTable('3');
constexpr std::array<Sgr, 8> kBackground = SgrTable('4');

// A number 1-99 in decimal, as an escape sequence writes it.
}  // namespace

void PrintBoth(Terminal& t, std::string_view text, std::string_view terminator) {
  Parts(t).screen.WriteText(text);
  if (terminator == ";") {
    SendString(Parts(t).port, text);
  } else {
    Parts(t).screen.NewLine();
    std::string line(text);
    line += "\r\n";
    SendString(Parts(t).port, line);
  }
  StepBoundary(t);
}

void SetColor(Terminal& t, int foreground, int background) {
  Parts(t).screen.SetWriterColor(foreground, background);
  SendString(Parts(t).port, "\x1b[0m");
  int fg = foreground;
  if (fg > 15) {
    SendString(Parts(t).port, "\x1b[5m");
    fg -= 16;
  }
  if (fg > 7) {
    SendString(Parts(t).port, "\x1b[1m");
    fg -= 8;
  }
  if (fg >= 0 && fg <= 7) SendString(Parts(t).port, kForeground[fg].Text());
  if (background >= 0 && background <= 7) SendString(Parts(t).port, kBackground[background].Text());
  StepBoundary(t);
}

void MoveCursor(Terminal& t, int row, int column) {
  Parts(t).screen.MoveTo(row, column);
  std::string move;  // short enough to need no allocation
  AppendMove(move, row, column);
  SendString(Parts(t).port, move);
  StepBoundary(t);
}

void ClearScreen(Terminal& t) {
  Parts(t).screen.ClearLocal();
  SendString(Parts(t).port, "\x1b[2J");
  StepBoundary(t);
}

void EraseToEndOfRow(Terminal& t) {
  constexpr std::string_view kErase = "\x1b[0K";
  SendString(Parts(t).port, kErase);
  WriteLocalAnsi(t, kErase);
}

void ClearMessageRows(Terminal& t) {
  SetColor(t, 7, 0);
  WriteLocalAnsi(t, "\x1b[0;37;40m");
  for (int row : {2, 3}) {
    MoveCursor(t, row, 3);
    EraseToEndOfRow(t);
    MoveCursor(t, row, 79);
    SendString(Parts(t).port, "\xb3");
    Parts(t).screen.WriteText("\xb3");
    StepBoundary(t);
  }
}

}  // namespace mp
