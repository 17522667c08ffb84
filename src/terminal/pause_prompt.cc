// The pause prompt: a message, "Press [ENTER] to continue..." and one key.
#include "terminal/pause_prompt.h"

#include <string>

#include "terminal/line_editor.h"
#include "terminal/output.h"

namespace mp {

void PausePrompt(Terminal& t, std::string_view message, int row, int column) {
  if (row == 2) ClearMessageRows(t);
  SetColor(t, 7, 0);
  MoveCursor(t, row, column);
  if (!message.empty()) {
    PrintBoth(t, message, ";");
    MoveCursor(t, row + 1, column);
  }
  SetColor(t, 4, 0);
  PrintBoth(t, "Press [ENTER] to continue...", ";");
  ReadCallerLine(t, 1);
}

}  // namespace mp
