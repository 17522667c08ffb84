// The output primitives: each change goes to the local screen and, as bytes, to the caller.
#include "terminal/output.h"

#include <array>
#include <string>

namespace mp {

namespace {

// SGR codes of the PC colour numbers 0-7 (blue and red swap places against ANSI's order).
constexpr std::array<std::string_view, 8> kForeground = {
    "\x1b[30m", "\x1b[34m", "\x1b[32m", "\x1b[36m", "\x1b[31m", "\x1b[35m", "\x1b[33m", "\x1b[37m"};
constexpr std::array<std::string_view, 8> kBackground = {
    "\x1b[40m", "\x1b[44m", "\x1b[42m", "\x1b[46m", "\x1b[41m", "\x1b[45m", "\x1b[43m", "\x1b[47m"};

}  // namespace

void PrintBoth(Terminal& t, std::string_view text, std::string_view terminator) {
  WriteText(t.screen, text);
  if (terminator == ";") {
    SendString(t.port, text);
  } else {
    NewLine(t.screen);
    std::string line(text);
    line += "\r\n";
    SendString(t.port, line);
  }
  StepBoundary(t);
}

void SetColor(Terminal& t, int foreground, int background) {
  SetWriterColor(t.screen, foreground, background);
  SendString(t.port, "\x1b[0m");
  int fg = foreground;
  if (fg > 15) {
    SendString(t.port, "\x1b[5m");
    fg -= 16;
  }
  if (fg > 7) {
    SendString(t.port, "\x1b[1m");
    fg -= 8;
  }
  if (fg >= 0 && fg <= 7) SendString(t.port, kForeground[fg]);
  if (background >= 0 && background <= 7) SendString(t.port, kBackground[background]);
  StepBoundary(t);
}

void MoveCursor(Terminal& t, int row, int column) {
  MoveTo(t.screen, row, column);
  SendString(t.port, "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
  StepBoundary(t);
}

void ClearScreen(Terminal& t) {
  ClearLocal(t.screen);
  SendString(t.port, "\x1b[2J");
  StepBoundary(t);
}

void ClearMessageRows(Terminal& t) {
  SetColor(t, 7, 0);
  WriteLocalAnsi(t, "\x1b[0;37;40m");
  for (int row : {2, 3}) {
    MoveCursor(t, row, 3);
    SendString(t.port, "\x1b[0K");
    WriteLocalAnsi(t, "\x1b[0K");
    MoveCursor(t, row, 79);
    SendString(t.port, "\xb3");
    WriteText(t.screen, "\xb3");
    StepBoundary(t);
  }
}

}  // namespace mp
